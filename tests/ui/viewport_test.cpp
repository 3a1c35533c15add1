// The viewport and the inspector column: zoom buttons, dragging the picture and putting it
// back, the full-view triggers, the arrow keys, and what the column shows for the pointer.

#include <QBuffer>
#include <QtTest>

#include "app_fixture.h"
#include "speech_log.h"
#include "test_pictures.h"
#include "viewer/inspector.h"
#include "viewer/viewport.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"

using namespace mofu;

namespace {

const QString kGraphLine = QStringLiteral("*01色情報を、グラフによって表示するよ。*16");
const QString kNumberLine = QStringLiteral("*01色情報を、数字によって表示するよ。*16");

// A picture whose pixels tell where they are: red 2x, green 2y, blue 100.
QImage gradient(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(2 * x, 2 * y, 100));
    return image;
}

QByteArray bmpBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Starts the program in a folder that holds one picture and shows it.
void startWithPicture(AppFixture& f, const QByteArray& bytes) {
    f.writeDefaultSettings();
    const QString folder = f.makeFolder("pics");
    f.writeFile("pics/p.bmp", bytes);
    f.start(folder);
    auto* list = f.find<FileList>("File1");
    list->setPattern("*.BMP");
    clickEntry(list, 0);
    if (f.find<PictureBox>("Picture1")->picture().isNull())
        failRunningTest(QStringLiteral("the test picture did not load"));
}

void mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button = Qt::NoButton,
           Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent event(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void moveOver(QWidget* w, QPoint local) {
    mouse(w, QEvent::MouseMove, local);
}

void press(QWidget* w, Qt::MouseButton button, QPoint local = QPoint(2, 2)) {
    mouse(w, QEvent::MouseButtonPress, local, button, button);
}

// Grabs the picture at `grab` (its own pixels) and drags it so that its top-left corner ends
// at `end` in the viewport, in two steps; the pointer is given in the picture's coordinates
// as they are at each step.
void dragPicture(PictureBox* picture, QPoint grab, QPoint end) {
    const QPoint start = picture->pos();
    press(picture, Qt::LeftButton, grab);
    for (int step = 1; step <= 2; ++step) {
        const QPoint pointer = start + grab + (end - start) * step / 2;  // in the viewport
        mouse(picture, QEvent::MouseMove, pointer - picture->pos(), Qt::NoButton, Qt::LeftButton);
    }
    mouse(picture, QEvent::MouseButtonRelease, start + grab + (end - start) - picture->pos(),
          Qt::LeftButton, Qt::NoButton);
}

bool sameCursorImage(const QCursor& cursor, const char* asset) {
    const QImage want = QImage(QStringLiteral(":/assets/%1.png").arg(QLatin1String(asset)))
                            .convertToFormat(QImage::Format_ARGB32);
    return cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32) == want &&
           cursor.hotSpot() == QPoint(5, 10);
}

QString text(AppFixture& f, const char* label) {
    return f.find<QLabel>(label)->text();
}

// The text a label had each time it was painted.
class PaintLog : public QObject {
public:
    explicit PaintLog(QLabel* label) : label_(label) { label->installEventFilter(this); }
    QStringList painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && event->type() == QEvent::Paint) painted.append(label_->text());
        return false;
    }

private:
    QLabel* label_;
};

}  // namespace

class ViewportTest : public QObject {
    Q_OBJECT

private slots:
    void zoomButtonsStopAtOneAndFive() {
        AppFixture f;
        startWithPicture(f, pictureBytes(QSize(20, 20), Qt::red));
        SpeechLog said(f.app());
        auto* up = f.find<PicButton>("Command8");
        auto* down = f.find<PicButton>("Command14");
        auto* label = f.find<QLabel>("Label6");
        QCOMPARE(label->text(), QString("×3"));

        const struct {
            PicButton* button;
            const char* shown;
            bool upEnabled;
            bool downEnabled;
        } steps[] = {
            {up, "×4", true, true},   {up, "×5", false, true},  {down, "×4", true, true},
            {down, "×3", true, true}, {down, "×2", true, true}, {down, "×1", true, false},
            {up, "×2", true, true},
        };
        for (const auto& s : steps) {
            QTest::mouseClick(s.button, Qt::LeftButton);
            QCOMPARE(label->text(), QString(s.shown));
            QCOMPARE(tagOf(label), QString(s.shown).mid(1));
            QCOMPARE(up->isEnabled(), s.upEnabled);
            QCOMPARE(down->isEnabled(), s.downEnabled);
        }
        QCOMPARE(said.lines(), QStringList{});  // nothing is said
    }

    void dragAndPutBack_data() {
        QTest::addColumn<QPoint>("end");
        QTest::addColumn<bool>("topFromBottom");  // end.y is the gap to the viewport's bottom
        QTest::addColumn<bool>("putBack");
        QTest::addColumn<QPoint>("placed");  // where a put-back picture ends
        QTest::newRow("left -90") << QPoint(-90, 0) << false << true << QPoint(0, 0);
        QTest::newRow("left -89") << QPoint(-89, 0) << false << false << QPoint();
        QTest::newRow("top -90, left kept") << QPoint(30, -90) << false << true << QPoint(30, 0);
        QTest::newRow("top 10 above bottom") << QPoint(30, 10) << true << true << QPoint(30, 0);
        QTest::newRow("top 11 above bottom") << QPoint(30, 11) << true << false << QPoint();
        QTest::newRow("both axes") << QPoint(-90, 10) << true << true << QPoint(0, 0);
        QTest::newRow("inside") << QPoint(40, 25) << false << false << QPoint();
    }

    void dragAndPutBack() {
        QFETCH(QPoint, end);
        QFETCH(bool, topFromBottom);
        QFETCH(bool, putBack);
        QFETCH(QPoint, placed);
        AppFixture f;
        startWithPicture(f, pictureBytes(QSize(100, 100), Qt::red));
        auto* picture = f.find<PictureBox>("Picture1");
        auto* viewport = f.find<PictureBox>("Picture5");
        if (topFromBottom) end.setY(viewport->height() - end.y());
        SpeechLog said(f.app());
        const QString label4 = text(f, "Label4");

        press(picture, Qt::LeftButton, QPoint(50, 40));
        QVERIFY(sameCursorImage(picture->cursor(), "cursor_closed_hand"));
        mouse(picture, QEvent::MouseMove, QPoint(50, 40) + end, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(picture->pos(), end);        // the grab point stays under the pointer
        QCOMPARE(text(f, "Label4"), label4);  // a drag updates nothing in the column
        mouse(picture, QEvent::MouseButtonRelease, QPoint(50, 40), Qt::LeftButton, Qt::NoButton);

        QVERIFY(sameCursorImage(picture->cursor(), "cursor_open_hand"));
        QCOMPARE(picture->pos(), putBack ? placed : end);
        QCOMPARE(said.lines(), putBack ? QStringList{Viewport::putBackLine()} : QStringList{});

        // Moves after the release are the inspector's again, not a drag.
        moveOver(picture, QPoint(3, 4));
        QCOMPARE(picture->pos(), putBack ? placed : end);
        QCOMPARE(text(f, "Label4"), QString("3,4"));
    }

    void dragInSteps() {
        AppFixture f;
        startWithPicture(f, pictureBytes(QSize(100, 100), Qt::red));
        auto* picture = f.find<PictureBox>("Picture1");
        dragPicture(picture, QPoint(10, 20), QPoint(37, 15));
        QCOMPARE(picture->pos(), QPoint(37, 15));
        dragPicture(picture, QPoint(80, 80), QPoint(-20, -30));
        QCOMPARE(picture->pos(), QPoint(-20, -30));
    }

    void viewportAndRightButtonsStartNoDrag() {
        AppFixture f;
        startWithPicture(f, pictureBytes(QSize(100, 100), Qt::red));
        auto* picture = f.find<PictureBox>("Picture1");
        press(picture, Qt::RightButton, QPoint(50, 50));
        mouse(picture, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::RightButton);
        QCOMPARE(picture->pos(), QPoint(0, 0));
        QVERIFY(sameCursorImage(picture->cursor(), "cursor_open_hand"));
        QVERIFY(sameCursorImage(f.find<QWidget>("Picture5")->cursor(), "cursor_open_hand"));
    }

    void coordinates_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QString>("shown");
        QTest::newRow("pixels, origin") << "Px" << QPoint(0, 0) << "0,0";
        QTest::newRow("centimetres, origin") << "cm" << QPoint(0, 0) << "0,0cm";
        QTest::newRow("centimetres, x 47") << "cm" << QPoint(47, 0) << "0,0cm";
        QTest::newRow("centimetres, x 48") << "cm" << QPoint(48, 0) << "1,0cm";
        QTest::newRow("pixels, far corner") << "Px" << QPoint(99, 98) << "99,98";
        QTest::newRow("centimetres, far corner") << "cm" << QPoint(99, 98) << "2,2cm";
    }

    void coordinates() {
        QFETCH(QString, unit);
        QFETCH(QPoint, pointer);
        QFETCH(QString, shown);
        AppFixture f;
        startWithPicture(f, pictureBytes(QSize(100, 100), Qt::red));
        setTag(f.find<QObject>("Label4"), unit);
        // The column follows the picture, wherever it was dragged to.
        dragPicture(f.find<PictureBox>("Picture1"), QPoint(5, 5), QPoint(12, 7));
        moveOver(f.find<QWidget>("Picture1"), pointer);
        QCOMPARE(text(f, "Label4"), shown);
    }

    void colours_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("numbers");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::newRow("white") << QColor(255, 255, 255) << " 255, 255, 255" << 91 << 91 << 91;
        QTest::newRow("orange") << QColor(255, 128, 0) << " 255, 128, 0" << 91 << 46 << 0;
        QTest::newRow("black") << QColor(0, 0, 0) << " 0, 0, 0" << 0 << 0 << 0;
    }

    void colours() {
        QFETCH(QColor, colour);
        QFETCH(QString, numbers);
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        AppFixture f;
        startWithPicture(f, pictureBytes(QSize(30, 30), colour));
        SpeechLog said(f.app());
        auto* picture = f.find<QWidget>("Picture1");
        auto* numbersLabel = f.find<QLabel>("Label5");
        auto* redBar = f.find<QWidget>("Shape2");
        auto* greenBar = f.find<QWidget>("Shape3");
        auto* blueBar = f.find<QWidget>("Shape4");
        auto barWidths = [&] {
            return QList<int>{redBar->width(), greenBar->width(), blueBar->width()};
        };

        // Number mode: the numbers follow the pointer, the hidden bars stay as they are.
        moveOver(picture, QPoint(4, 5));
        QCOMPARE(numbersLabel->text(), numbers);
        QCOMPARE(barWidths(), (QList<int>{0, 0, 0}));

        // Graph mode by a left click on the numbers; the bars take their lengths on the next
        // move, and the numbers are still kept up to date behind them.
        press(numbersLabel, Qt::LeftButton);
        QVERIFY(numbersLabel->isHidden());
        QCOMPARE(said.lines(), QStringList{kGraphLine});
        QCOMPARE(barWidths(), (QList<int>{0, 0, 0}));
        moveOver(picture, QPoint(6, 7));
        QCOMPARE(barWidths(), (QList<int>{red, green, blue}));
        QCOMPARE(numbersLabel->text(), numbers);

        // Back to numbers by a left click on Label8; the bars keep their lengths.
        press(f.find<QWidget>("Label8"), Qt::LeftButton);
        QVERIFY(!numbersLabel->isHidden());
        QCOMPARE(said.lines(), (QStringList{kGraphLine, kNumberLine}));
        QCOMPARE(barWidths(), (QList<int>{red, green, blue}));
    }

    void colourModeOnlyByTheLeftButton() {
        AppFixture f;
        startWithPicture(f, pictureBytes(QSize(30, 30), Qt::red));
        auto* numbers = f.find<QLabel>("Label5");
        for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton})
            press(numbers, b);
        QVERIFY(!numbers->isHidden());
        press(numbers, Qt::LeftButton);
        QVERIFY(numbers->isHidden());
        for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton})
            press(f.find<QWidget>("Label8"), b);
        QVERIFY(numbers->isHidden());
    }

    void leavingThePictureResetsTheColumn_data() {
        QTest::addColumn<QString>("onto");
        QTest::newRow("window background") << "Form1";
        QTest::newRow("viewport outside the picture") << "Picture5";
    }

    void leavingThePictureResetsTheColumn() {
        QFETCH(QString, onto);
        AppFixture f;
        startWithPicture(f, pictureBytes(QSize(100, 100), Qt::white));
        auto* picture = f.find<QWidget>("Picture1");
        auto* magnifier = f.find<PictureBox>("Picture4");
        press(f.find<QWidget>("Label5"), Qt::LeftButton);  // graph mode
        setTag(f.find<QObject>("Label6"), "1");
        moveOver(picture, QPoint(0, 0));
        QCOMPARE(text(f, "Label5"), QString(" 255, 255, 255"));
        QCOMPARE(f.find<QWidget>("Shape2")->width(), 91);
        QColor centre =
            magnifier->canvas().pixelColor(magnifier->width() / 2, magnifier->height() / 2);
        QCOMPARE(centre, QColor(Qt::white));
        magnifier->canvas().fill(Qt::black);  // so that emptying it can be seen

        QWidget* target = onto == "Form1" ? static_cast<QWidget*>(&f.form()) : f.find(onto);
        moveOver(target, QPoint(1, 1));
        QCOMPARE(text(f, "Label4"), QString("100*100"));
        QCOMPARE(text(f, "Label5"), QString("---,---,---"));
        for (const char* bar : {"Shape2", "Shape3", "Shape4"})
            QCOMPARE(f.find<QWidget>(bar)->width(), 0);
        centre = magnifier->canvas().pixelColor(magnifier->width() / 2, magnifier->height() / 2);
        QCOMPARE(centre, QColor(Qt::white));
    }

    void duringAGameTheViewportMovesAreNotTheColumns() {
        AppFixture f;
        startWithPicture(f, pictureBytes(QSize(100, 100), Qt::white));
        moveOver(f.find<QWidget>("Picture1"), QPoint(7, 8));
        f.find<QWidget>("Command21")->show();  // a game runs while its END button shows
        moveOver(f.find<QWidget>("Picture5"), QPoint(1, 1));
        QCOMPARE(text(f, "Label4"), QString("7,8"));
        moveOver(&f.form(), QPoint(1, 1));  // the background still resets
        QCOMPARE(text(f, "Label4"), QString("100*100"));
    }

    void withoutAPictureNothingFollowsThePointer() {
        AppFixture f;
        f.writeDefaultSettings();
        f.start(f.makeFolder("empty"));
        moveOver(f.find<QWidget>("Picture1"), QPoint(0, 0));
        QCOMPARE(text(f, "Label4"), QString("---,---"));
        setTag(f.find<QObject>("Label4"), "cm");
        moveOver(&f.form(), QPoint(1, 1));
        QCOMPARE(text(f, "Label4"), QString("--,--cm"));
        QCOMPARE(text(f, "Label5"), QString("---,---,---"));
    }

    void unitChange() {
        AppFixture f;
        startWithPicture(f, pictureBytes(QSize(100, 100), Qt::white));
        SpeechLog said(f.app());
        auto* label = f.find<QLabel>("Label4");
        const struct {
            Qt::MouseButton button;
            const char* tag;
            const char* shown;
        } clicks[] = {
            {Qt::LeftButton, "cm", "cm"},
            {Qt::LeftButton, "Px", "Pixel"},
            {Qt::MiddleButton, "cm", "cm"},  // any button but the right
            {Qt::RightButton, "cm", "cm"},   // the right one is the help text's
        };
        for (const auto& c : clicks) {
            press(label, c.button);
            QCOMPARE(tagOf(label), QString(c.tag));
            QCOMPARE(label->text(), QString(c.shown));
            if (c.button != Qt::RightButton) QCOMPARE(said.lines(), QStringList{});
        }
        moveOver(&f.form(), QPoint(1, 1));  // the next move shows the size in the new unit
        QCOMPARE(label->text(), QString("2*2cm"));
    }

    void aQuickPointerIsPaintedToItsLastPlace() {
        // Moves from the window system come faster than frames; however their paints are
        // gathered, the last one shows where the pointer ended.
        AppFixture f;
        startWithPicture(f, pictureBytes(QSize(100, 100), Qt::white));
        auto* picture = f.find<QWidget>("Picture1");
        QVERIFY(QTest::qWaitForWindowExposed(&f.form()));
        PaintLog log(f.find<QLabel>("Label4"));
        for (int x = 10; x < 50; ++x) {
            QTest::mouseMove(picture, QPoint(x, 20));
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(text(f, "Label4"), QString("49,20"));
        QTRY_VERIFY(!log.painted.isEmpty() && log.painted.last() == "49,20");
    }

    void aPlaceHeldForTheNextFrameComesBeforeWhatFollows() {
        // A click right after quick moves acts on the column as the moves left it, and no
        // place shown later undoes what the click did.
        AppFixture f;
        startWithPicture(f, pictureBytes(QSize(100, 100), Qt::white));
        QVERIFY(QTest::qWaitForWindowExposed(&f.form()));
        auto* picture = f.find<QWidget>("Picture1");
        for (int x = 10; x < 20; ++x)
            QTest::mouseMove(picture, QPoint(x, 30));
        press(f.find<QWidget>("Label4"), Qt::LeftButton);  // to centimetres
        QCOMPARE(text(f, "Label4"), QString("cm"));
        QTest::qWait(100);
        QCOMPARE(text(f, "Label4"), QString("cm"));
    }

    void magnifier_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<bool>("jpeg");  // held as three bytes a pixel
        QTest::newRow("zoom 1") << 1 << QPoint(30, 40) << false;
        QTest::newRow("zoom 5") << 5 << QPoint(30, 40) << false;
        // Between, the runs of box columns cut by the box's sides differ with the zoom.
        QTest::newRow("zoom 2") << 2 << QPoint(31, 40) << false;
        QTest::newRow("zoom 3 near the far corner") << 3 << QPoint(78, 88) << false;
        QTest::newRow("zoom 4") << 4 << QPoint(30, 41) << false;
        QTest::newRow("zoom 1 at the corner") << 1 << QPoint(0, 0) << false;
        QTest::newRow("jpeg, zoom 5") << 5 << QPoint(30, 40) << true;
        QTest::newRow("jpeg, zoom 1 at the corner") << 1 << QPoint(0, 0) << true;
    }

    void magnifier() {
        QFETCH(int, zoom);
        QFETCH(QPoint, pointer);
        QFETCH(bool, jpeg);
        AppFixture f;
        QByteArray bytes = bmpBytes(gradient(QSize(80, 90)));
        if (jpeg) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            gradient(QSize(80, 90)).save(&buffer, "JPEG", 90);
        }
        startWithPicture(f, bytes);
        // The pixels compared are the ones decoded, which a JPEG alters a little.
        const QImage picture = f.find<PictureBox>("Picture1")->picture();
        QCOMPARE(picture.format(), jpeg ? QImage::Format_RGB888 : QImage::Format_RGB32);
        for (int i = 3; i < zoom; ++i)
            QTest::mouseClick(f.find<QWidget>("Command8"), Qt::LeftButton);
        for (int i = 3; i > zoom; --i)
            QTest::mouseClick(f.find<QWidget>("Command14"), Qt::LeftButton);
        QCOMPARE(tagOf(f.find<QObject>("Label6")), QString::number(zoom));
        auto* box = f.find<PictureBox>("Picture4");
        const QPoint centre(box->width() / 2, box->height() / 2);

        moveOver(f.find<QWidget>("Picture1"), pointer);
        const QColor at = picture.pixelColor(pointer);
        QCOMPARE(text(f, "Label5"),
                 QStringLiteral(" %1, %2, %3").arg(at.red()).arg(at.green()).arg(at.blue()));
        if (!jpeg)
            QCOMPARE(text(f, "Label5"),
                     QStringLiteral(" %1, %2, 100").arg(2 * pointer.x()).arg(2 * pointer.y()));
        const QImage& shown = box->canvas();
        QCOMPARE(shown.pixel(centre), picture.pixel(pointer));  // the pointer's pixel, mid-box
        // Every box pixel shows its picture pixel, and white past the picture's edges.
        int wrong = 0;
        int outside = 0;
        for (int j = 0; j < box->height(); ++j) {
            for (int i = 0; i < box->width(); ++i) {
                const QPoint from(magnifiedPixel(pointer.x(), i, box->width(), zoom),
                                  magnifiedPixel(pointer.y(), j, box->height(), zoom));
                const QRgb want = picture.valid(from) ? picture.pixel(from) : qRgb(255, 255, 255);
                outside += picture.valid(from) ? 0 : 1;
                wrong += shown.pixel(i, j) == want ? 0 : 1;
            }
        }
        QCOMPARE(wrong, 0);
        if (pointer == QPoint(0, 0)) QVERIFY(outside > 0);
        // The next move paints over the whole box.
        moveOver(f.find<QWidget>("Picture1"), pointer + QPoint(1, 1));
        QCOMPARE(shown.pixel(centre), picture.pixel(pointer + QPoint(1, 1)));
    }

    void fullViewTriggers() {
        AppFixture f;
        startWithPicture(f, pictureBytes(QSize(40, 40), Qt::red));
        int opened = 0;
        f.app().context().showFullView = [&opened] { ++opened; };
        auto dclick = [](QWidget* w) {
            mouse(w, QEvent::MouseButtonDblClick, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
        };
        dclick(f.find<QWidget>("Picture1"));
        QCOMPARE(opened, 1);
        dclick(f.find<QWidget>("Picture5"));
        QCOMPARE(opened, 2);
        dclick(f.find<QWidget>("Label7"));
        QCOMPARE(opened, 3);

        f.find<QWidget>("Command21")->show();  // a game runs
        dclick(f.find<QWidget>("Picture5"));
        QCOMPARE(opened, 3);
        f.find<QWidget>("Command21")->hide();

        f.app().context().showFullView = nullptr;  // no full view wired: nothing happens
        dclick(f.find<QWidget>("Picture1"));
    }

    void noFullViewAfterABrokenFile() {
        AppFixture f;
        f.writeDefaultSettings();
        const QString folder = f.makeFolder("pics");
        f.writeFile("pics/x.bmp", brokenBytes(512));
        f.start(folder);
        int opened = 0;
        f.app().context().showFullView = [&opened] { ++opened; };
        clickEntry(f.find<FileList>("File1"), 0);
        QCOMPARE(text(f, "Label4"), QString("****"));
        mouse(f.find<QWidget>("Picture1"), QEvent::MouseButtonDblClick, QPoint(0, 0),
              Qt::LeftButton, Qt::LeftButton);
        mouse(f.find<QWidget>("Picture5"), QEvent::MouseButtonDblClick, QPoint(2, 2),
              Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(opened, 0);
    }

    void arrowKeysGoBackToTheFileList_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("moves");
        QTest::newRow("picture, up") << "Picture1" << int(Qt::Key_Up) << true;
        QTest::newRow("picture, down") << "Picture1" << int(Qt::Key_Down) << true;
        QTest::newRow("viewport, down") << "Picture5" << int(Qt::Key_Down) << true;
        QTest::newRow("viewport, left") << "Picture5" << int(Qt::Key_Left) << false;
        QTest::newRow("picture, enter") << "Picture1" << int(Qt::Key_Return) << false;
    }

    void arrowKeysGoBackToTheFileList() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(bool, moves);
        AppFixture f;
        startWithPicture(f, pictureBytes(QSize(40, 40), Qt::red));
        QWidget* widget = f.find(from);
        QCOMPARE(widget->focusPolicy(), Qt::ClickFocus);
        widget->setFocus();
        QCOMPARE(f.form().focusWidget(), widget);
        QTest::keyClick(widget, Qt::Key(key));
        QCOMPARE(f.form().focusWidget(), moves ? f.find("File1") : widget);
    }
};

QTEST_MAIN(ViewportTest)
#include "viewport_test.moc"
