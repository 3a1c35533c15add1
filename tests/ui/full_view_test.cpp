// The full view and the slide show: opening it with and without a picture, the fit, the show's
// captions and end, unreadable slides, and the keys and clicks that leave or act on the window.

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include "app_fixture.h"
#include "slideshow/form2.h"
#include "slideshow/full_view.h"
#include "slideshow/slide_show.h"
#include "test_pictures.h"
#include "window/context.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"

using namespace mofu;

namespace {

// Starts the program in folder "pics" holding `files` (name → bytes).
QString startWithFiles(AppFixture& f, const QList<QPair<QString, QByteArray>>& files) {
    // Settings and files are written before start, so the program finds them on its first listing
    // of the folder; a test that adds a file later must call reLoad, as
    // fitsLargePicturesToTheScreen does.
    f.writeDefaultSettings();
    const QString folder = f.makeFolder("pics");
    for (const auto& [name, bytes] : files)
        f.writeFile("pics/" + name, bytes);
    // Callers append file names straight to the returned folder (folder + "b.bmp"), so the tests
    // rely on makeFolder giving a path that already ends in a separator.
    f.start(folder);
    return folder;
}

QSize screenSize(AppFixture& f) {
    // Uses the screen that form2 is on, so the expected full-screen geometry matches the window's
    // own screen.
    return f.app().form2().screen()->geometry().size();
}

// Selects entry `index` (loading it) and opens the full view.
void openOn(AppFixture& f, int index) {
    // The click loads the picture first. showFullView opens nothing unless a picture is loaded, so
    // the order matters.
    clickEntry(f.find<FileList>("File1"), index);
    f.app().context().showFullView();
}

QString caption(AppFixture& f) {
    // The show's caption. Tests also expect label3 to carry the same text while a show runs, and
    // to be empty after returning.
    return f.app().form2().label2->text();
}

QColor background(AppFixture& f) {
    // Reads the Window role of form2's palette. This is where the Shift-click toggle between white
    // and black shows.
    return f.app().form2().palette().color(QPalette::Window);
}

const QPoint kBackground(3, 3);  // a corner: never under a centred picture that fits

}  // namespace

// Each slot builds its own AppFixture and folder, so no window, settings or show state carries
// from one test to the next.
class FullViewTest : public QObject {
    Q_OBJECT

private slots:
    void opensOnlyWithAPicture() {
        AppFixture f;
        startWithFiles(
            f, {{"a.bmp", pictureBytes(QSize(40, 30), Qt::red)}, {"x.bmp", brokenBytes(512)}});
        Form2& form = f.app().form2();
        QVERIFY(!form.isVisible());

        // showFullView is called on the context directly, with no entry clicked; the window must
        // stay hidden.
        f.app().context().showFullView();  // nothing loaded yet
        QVERIFY(!form.isVisible());

        openOn(f, 0);
        QVERIFY(form.isVisible());
        QVERIFY(form.isFullScreen());
        QCOMPARE(form.image1->picture().size(), QSize(40, 30));
        const QSize screen = screenSize(f);
        // A picture smaller than the screen keeps its size and is centred. On a 1920x1080 screen,
        // a 40x30 picture goes to (940, 525): (1920-40)/2 and (1080-30)/2.
        QCOMPARE(form.image1->geometry(),
                 QRect((screen.width() - 40) / 2, (screen.height() - 30) / 2, 40, 30));
        QVERIFY(!form.label1->isVisible());
        // While the view is open there is no override cursor, input methods are off, the window
        // stays on top, and it is not a modal widget.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!form.testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!QApplication::activeModalWidget());

        // Escape leaves the view by hiding the window.
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        // After a broken file there is no picture to show: nothing opens.
        openOn(f, 1);
        QVERIFY(!form.isVisible());
    }

    void fitsLargePicturesToTheScreen_data() {
        // Every row makes at least one side the screen's size or larger, so every row takes the
        // shrinking path rather than the centring one.
        QTest::addColumn<QSizeF>("scale");  // the picture's size in screen sizes
        QTest::newRow("exact screen size") << QSizeF(1, 1);
        QTest::newRow("wider") << QSizeF(2, 0.5);
        QTest::newRow("taller") << QSizeF(0.5, 1.5);
        QTest::newRow("wider and taller") << QSizeF(1.5, 2);
    }

    void fitsLargePicturesToTheScreen() {
        QFETCH(QSizeF, scale);
        AppFixture f;
        startWithFiles(f, {});
        const QSize screen = screenSize(f);
        // On a 1920x1080 screen the "wider" row gives 3840x540. The checks below then allow only
        // about 1920x270: it fits, it touches one edge, and it keeps the ratio.
        const QSize natural(qRound(screen.width() * scale.width()),
                            qRound(screen.height() * scale.height()));
        f.writeFile("pics/big.bmp", pictureBytes(natural, Qt::blue));
        // The file was written after start, so the list must be read again before entry 0 exists.
        f.app().context().reLoad();
        openOn(f, 0);

        Form2& form = f.app().form2();
        QCOMPARE(form.image1->picture().size(), natural);
        const QRect placed = form.image1->geometry();
        // The expected rectangle comes from fitPicture itself, with the screen as both bounds. The
        // next two checks confirm the fit on their own, without that function.
        QCOMPARE(placed, fitPicture(QSizeF(natural), QSizeF(screen), QSizeF(screen)).toRect());
        QVERIFY(placed.width() <= screen.width() && placed.height() <= screen.height());
        QVERIFY(placed.width() == screen.width() || placed.height() == screen.height());
        // The aspect ratio survives the shrinking (to a pixel's rounding).
        QVERIFY(qAbs(placed.width() * natural.height() - placed.height() * natural.width()) <=
                qMax(natural.width(), natural.height()));
    }

    void autoWithAnEmptyListDoesNothing() {
        AppFixture f;
        startWithFiles(f, {});
        Form2& form = f.app().form2();
        // Nothing is loaded or shown, so the Auto action must neither start the timer nor set a
        // caption.
        form.mAuto->trigger();
        QVERIFY(!form.timer1->isActive());
        QCOMPARE(caption(f), QString());
    }

    void oneSelectedFileEndsAtOnce() {
        AppFixture f;
        startWithFiles(f, {{"only.bmp", pictureBytes(QSize(8, 6), Qt::green)}});
        Form2& form = f.app().form2();
        openOn(f, 0);
        // Clears startup sounds, so the check below sees only what the show plays.
        f.services.sounds->clear();

        form.mAuto->trigger();
        QVERIFY(form.timer1->isActive());
        QCOMPARE(caption(f), QString("1/1 : only.bmp"));
        QCOMPARE(form.label3->text(), caption(f));

        // tick is called directly instead of waiting for timer1, so each step is deterministic.
        f.app().fullView().tick();
        // The count runs one past the total when the show ends. "(END)" is appended, the timer
        // stops and the information sound plays, but the window stays open.
        QCOMPARE(caption(f), QString("2/1 : only.bmp (END)"));
        QCOMPARE(form.label3->text(), caption(f));
        QVERIFY(!form.timer1->isActive());
        QCOMPARE(f.services.sounds->played(), QStringList{"dialog-information"});
        QVERIFY(form.isVisible());

        // Started again after the end, it begins again after the selection.
        form.mAuto->trigger();
        QCOMPARE(caption(f), QString("1/1 : only.bmp"));
        QVERIFY(form.timer1->isActive());
    }

    void showsTheListInOrderAfterTheSelection() {
        AppFixture f;
        startWithFiles(f, {{"a.bmp", pictureBytes(QSize(10, 10), Qt::red)},
                           {"b.bmp", pictureBytes(QSize(20, 10), Qt::green)},
                           {"c.bmp", pictureBytes(QSize(30, 10), Qt::blue)}});
        Form2& form = f.app().form2();
        // Selecting b (index 1): the show walks forward from the next entry, wraps, and ends on a,
        // the entry before the selection. So b is never shown again: c, then a.
        openOn(f, 1);
        form.mAuto->trigger();
        QCOMPARE(caption(f), QString("1/3 : c.bmp"));

        FullView& view = f.app().fullView();
        // The first tick loads the slide that the starting caption already named, and moves the
        // counter to 2.
        view.tick();
        QCOMPARE(caption(f), QString("2/3 : c.bmp"));
        QCOMPARE(form.image1->picture().size(), QSize(30, 10));
        QCOMPARE(form.image1->size(), QSize(30, 10));
        view.tick();
        QCOMPARE(caption(f), QString("3/3 : a.bmp (END)"));
        QCOMPARE(form.image1->picture().size(), QSize(10, 10));
        QVERIFY(!form.timer1->isActive());
        // The main window's selection and picture stay as they were.
        QCOMPARE(f.find<FileList>("File1")->currentIndex(), 1);
        QCOMPARE(f.form().state().currentFile, QString("b.bmp"));
    }

    void noFocusedEntryGoesOnAndOn() {
        AppFixture f;
        startWithFiles(f, {{"a.bmp", pictureBytes(QSize(10, 10), Qt::red)},
                           {"b.bmp", pictureBytes(QSize(20, 10), Qt::green)}});
        Form2& form = f.app().form2();
        openOn(f, 0);
        // Clearing the list's current index leaves no entry to end before. The captions below show
        // the show starting at a and cycling with no end.
        f.find<FileList>("File1")->setCurrentIndex(-1);
        f.services.sounds->clear();
        form.mAuto->trigger();
        QCOMPARE(caption(f), QString("1/2 : a.bmp"));
        const QStringList expected{"2/2 : a.bmp", "3/2 : b.bmp", "4/2 : a.bmp", "5/2 : b.bmp",
                                   "6/2 : a.bmp"};
        for (const QString& line : expected) {
            f.app().fullView().tick();
            QCOMPARE(caption(f), line);
            QVERIFY(form.timer1->isActive());
        }
        // With no end reached, the end sound never plays.
        QVERIFY(!f.services.sounds->played().contains("dialog-information"));

        // Stop differs from returning: the timer stops and the caption clears, but the window
        // stays open.
        form.mStop->trigger();
        QVERIFY(!form.timer1->isActive());
        QCOMPARE(caption(f), QString());
        QVERIFY(form.isVisible());
    }

    void unreadableSlideIsReportedAndSkipped_data() {
        QTest::addColumn<bool>("vanished");
        QTest::addColumn<int>("error");
        // Each row pairs a kind of unreadable slide with the number its message must carry.
        QTest::newRow("broken picture") << false << 481;
        QTest::newRow("file gone") << true << 53;
    }

    void unreadableSlideIsReportedAndSkipped() {
        QFETCH(bool, vanished);
        QFETCH(int, error);
        AppFixture f;
        const QString folder = startWithFiles(
            f, {{"a.bmp", pictureBytes(QSize(10, 10), Qt::red)},
                {"b.bmp", vanished ? pictureBytes(QSize(5, 5), Qt::red) : brokenBytes(300)},
                {"c.bmp", pictureBytes(QSize(30, 10), Qt::blue)}});
        Form2& form = f.app().form2();
        openOn(f, 0);
        // b is removed after the list was read, so it is still an entry when the show reaches it.
        if (vanished) QVERIFY(QFile::remove(folder + "b.bmp"));
        form.mAuto->trigger();
        // Cleared after the show starts, so only boxes raised by the tick are counted.
        f.services.dialogs->clear();

        bool tickingDuringTheBox = true;
        // The hook runs while the box is up. It records whether timer1 was still running, which
        // the test requires to be false.
        f.services.dialogs->setOnDialog(
            [&](const DialogCall&) { tickingDuringTheBox = form.timer1->isActive(); });
        f.services.dialogs->expectMessage("スライドショー", MsgResult::Ok);
        FullView& view = f.app().fullView();
        view.tick();
        // The single expected box was shown and answered with Ok. Any other box would appear in
        // failures(), which must stay 0.
        QVERIFY(f.services.dialogs->allConsumed());
        const QList<DialogCall> boxes = f.services.dialogs->messages();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QString("スライドショー"));
        QCOMPARE(boxes[0].text, QString("読みこみエラーが発生しました。(%1)").arg(error));
        QVERIFY(boxes[0].systemModal);
        QVERIFY(!tickingDuringTheBox);
        // The previous picture stays, the caption names the unreadable file, the show goes on.
        QCOMPARE(form.image1->picture().size(), QSize(10, 10));
        // The counter still advances past the unreadable file and the caption names it, while the
        // previous picture stays on screen.
        QCOMPARE(caption(f), QString("2/3 : b.bmp"));
        QVERIFY(form.timer1->isActive());

        view.tick();
        QCOMPARE(caption(f), QString("3/3 : c.bmp (END)"));
        QCOMPARE(form.image1->picture().size(), QSize(30, 10));
        QCOMPARE(f.services.dialogs->failures(), 0);
    }

    void otherSlideFailureEndsTheProgram() {
        AppFixture f;
        const QString folder = startWithFiles(f, {{"a.bmp", pictureBytes(QSize(10, 10), Qt::red)},
                                                  {"b.bmp", pictureBytes(QSize(5, 5), Qt::red)}});
        Form2& form = f.app().form2();
        openOn(f, 0);
        // A link to itself cannot be opened at all: no picture failure the show expects.
        QVERIFY(QFile::remove(folder + "b.bmp"));
        // b is replaced by a link to itself, so opening it fails in a way the show does not handle
        // as a picture failure.
        QVERIFY(QFile::link(folder + "b.bmp", folder + "b.bmp"));
        form.mAuto->trigger();

        f.services.dialogs->clear();
        // This is a different box from the one for an unreadable slide. After it, the process
        // records exit status 1, and the view and timer are stopped.
        f.services.dialogs->expectMessage("Mofu Err!", MsgResult::Ok);
        f.app().fullView().tick();
        QVERIFY(f.services.dialogs->allConsumed());
        QVERIFY(f.services.dialogs->messages().at(0).text.contains("エラー番号 : 28 - "));
        QCOMPARE(f.services.process->statuses(), QList<int>{1});
        QVERIFY(!form.isVisible());
        QVERIFY(!form.timer1->isActive());
    }

    void keysAndClicksReturn_data() {
        QTest::addColumn<QString>("how");
        // Six ways to return. "M_Return" matches no branch below and falls through to triggering
        // the menu's Return action.
        for (const char* how : {"key", "shift key", "right on background", "double-click",
                                "right on picture", "M_Return"})
            QTest::newRow(how) << QString(how);
    }

    void keysAndClicksReturn() {
        QFETCH(QString, how);
        AppFixture f;
        startWithFiles(f, {{"a.bmp", pictureBytes(QSize(40, 30), Qt::red)},
                           {"b.bmp", pictureBytes(QSize(40, 30), Qt::green)}});
        Form2& form = f.app().form2();
        openOn(f, 0);
        form.mAuto->trigger();
        QVERIFY(form.timer1->isActive());

        if (how == "key")
            QTest::keyClick(&form, Qt::Key_A);
        else if (how == "shift key")
            QTest::keyClick(&form, Qt::Key_Shift);
        else if (how == "right on background")
            QTest::mousePress(&form, Qt::RightButton, {}, kBackground);
        else if (how == "double-click")
            QTest::mouseDClick(&form, Qt::LeftButton, {}, kBackground);
        else if (how == "right on picture")
            QTest::mousePress(form.image1, Qt::RightButton, {}, QPoint(5, 5));
        else
            form.mReturn->trigger();

        QVERIFY(!form.isVisible());
        QVERIFY(!form.timer1->isActive());
        QCOMPARE(caption(f), QString());
        QCOMPARE(form.label3->text(), QString());
        // Input methods, turned off while the view is open, are turned back on when it is left.
        QVERIFY(form.testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(!form.mSu->isVisible());
        // The main window is as it was.
        QCOMPARE(f.form().state().currentFile, QString("a.bmp"));
    }

    void shiftClickTogglesTheBackground() {
        AppFixture f;
        startWithFiles(f, {{"a.bmp", pictureBytes(QSize(40, 30), Qt::red)}});
        Form2& form = f.app().form2();
        openOn(f, 0);
        QCOMPARE(background(f), QColor(Qt::white));

        // Shift with a left press on the background toggles the background and opens no menu.
        QTest::mousePress(&form, Qt::LeftButton, Qt::ShiftModifier, kBackground);
        QCOMPARE(background(f), QColor(Qt::black));
        // The release closes the first press before the middle-button press toggles the background
        // back.
        QTest::mouseRelease(&form, Qt::LeftButton, Qt::ShiftModifier, kBackground);
        QTest::mousePress(&form, Qt::MiddleButton, Qt::ShiftModifier, kBackground);
        QCOMPARE(background(f), QColor(Qt::white));
        QVERIFY(form.isVisible());
        QVERIFY(!form.mSu->isVisible());

        // It lives in the window: it survives hiding and showing.
        QTest::mousePress(&form, Qt::LeftButton, Qt::ShiftModifier, kBackground);
        form.mReturn->trigger();
        f.app().context().showFullView();
        // The colour lives in form2's palette, not in the show. Returning and reopening keep
        // black.
        QCOMPARE(background(f), QColor(Qt::black));
    }

    void menuOffersStartOrStop() {
        AppFixture f;
        startWithFiles(f, {{"a.bmp", pictureBytes(QSize(40, 30), Qt::red)},
                           {"b.bmp", pictureBytes(QSize(40, 30), Qt::green)}});
        Form2& form = f.app().form2();
        openOn(f, 0);

        // On the background, without Shift alone (here Shift with Ctrl): the menu, not a toggle.
        QTest::mousePress(&form, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier,
                          kBackground);
        // QTRY_VERIFY polls, so the menu may appear after the press returns. The press on the
        // picture below is checked at once.
        QTRY_VERIFY(form.mSu->isVisible());
        QCOMPARE(background(f), QColor(Qt::white));
        QVERIFY(form.mReturn->isVisible());
        QVERIFY(form.mAuto->isVisible());
        // Before a show, the menu offers Return and Auto; during one it offers Stop instead of
        // Auto, as checked below.
        QVERIFY(!form.mStop->isVisible());
        // The menu is hidden by hand, so the next press must open it again.
        form.mSu->hide();

        form.mAuto->trigger();
        // On the picture, with any Shift state: the menu at once.
        QTest::mousePress(form.image1, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 5));
        QVERIFY(form.mSu->isVisible());
        QVERIFY(form.mReturn->isVisible());
        QVERIFY(!form.mAuto->isVisible());
        QVERIFY(form.mStop->isVisible());
        QCOMPARE(background(f), QColor(Qt::white));
        form.mSu->hide();
        QVERIFY(form.isVisible());
    }

    void hidingStopsTheShow() {
        // Another window may hide the full view (the settings dialog does): no show may go on
        // loading pictures behind it.
        AppFixture f;
        startWithFiles(f, {{"a.bmp", pictureBytes(QSize(40, 30), Qt::red)},
                           {"b.bmp", pictureBytes(QSize(40, 30), Qt::green)}});
        Form2& form = f.app().form2();
        openOn(f, 0);
        form.mAuto->trigger();
        // A plain hide() call, not the Return action, must stop the timer too.
        form.hide();
        QVERIFY(!form.timer1->isActive());
    }
};

// QTEST_MAIN creates the application and runs each private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(FullViewTest)
#include "full_view_test.moc"
