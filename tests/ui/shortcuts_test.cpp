// The keys and the wheel of the main window: the file list has the keyboard after start-up, the
// shortcuts do what their toolbar buttons do, and the controls keep the keys they own.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QWheelEvent>
#include <QtTest>

#include "app_fixture.h"
#include "slideshow/form2.h"
#include "test_pictures.h"
#include "window/controls.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/form1.h"

using namespace mofu;

namespace {

const QStringList kNames{"apple.bmp", "berry.bmp", "fig.bmp", "grape.bmp"};

// Starts the program in a folder of four pictures, the main window active.
void startIn(AppFixture& f) {
    f.writeDefaultSettings();
    const QString folder = f.makeFolder("pics");
    for (int i = 0; i < kNames.size(); ++i)
        f.writeFile("pics/" + kNames[i],
                    pictureBytes(QSize(5 + i, 4), QColor::fromHsv(60 * i, 200, 200)));
    f.start(folder);
    QApplication::setActiveWindow(&f.form());
    if (!QTest::qWaitForWindowActive(&f.form())) failRunningTest("the main window is not active");
}

// What a command left behind, to compare a key with its button.
struct Outcome {
    int questionCode = 0;
    QString spoken;
    QStringList dialogs;
    bool fullView = false;
    QImage clipboard;
    bool operator==(const Outcome&) const = default;
};

Outcome outcomeOf(AppFixture& f) {
    Outcome o;
    o.questionCode = f.form().state().questionCode;
    o.spoken = f.spoken();
    for (const DialogCall& call : f.services.dialogs->calls())
        o.dialogs << call.title;
    o.fullView = f.app().form2().isVisible();
    o.clipboard = QGuiApplication::clipboard()->image();
    return o;
}

// Runs `act` on a fresh program with "berry.bmp" chosen and the focus on the file list.
Outcome run(const std::function<void(AppFixture&)>& act) {
    QGuiApplication::clipboard()->clear();
    AppFixture f;
    startIn(f);
    f.find<FileList>("File1")->setSelected(1, true);
    f.services.dialogs->clear();
    act(f);
    return outcomeOf(f);
}

void key(AppFixture& f, QKeySequence keys) {
    QWidget* target = QApplication::focusWidget();
    QTest::keySequence(target ? target : &f.form(), keys);
}

void wheel(QWidget* w, int angle) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

}  // namespace

class ShortcutsTest : public QObject {
    Q_OBJECT
private slots:
    void fileListHasTheKeyboardAfterStartUp() {
        AppFixture f;
        startIn(f);
        auto* list = f.find<FileList>("File1");
        QCOMPARE(QApplication::focusWidget(), list);
        const QString volume = f.find<DriveList>("Drive1")->currentText();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(f.form().state().currentFile, QString("apple.bmp"));
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(f.form().state().currentFile, QString("grape.bmp"));
        QCOMPARE(f.find<DriveList>("Drive1")->currentText(), volume);
    }

    void eachKeyDoesWhatItsButtonDoes_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("button");  // empty: Enter in the file list (the full view)
        QTest::newRow("Delete") << QKeySequence(Qt::Key_Delete) << "Command6";
        QTest::newRow("F2") << QKeySequence(Qt::Key_F2) << "Command9";
        QTest::newRow("Ctrl+C") << QKeySequence(Qt::CTRL | Qt::Key_C) << "Command2";
        QTest::newRow("Ctrl+Q") << QKeySequence(Qt::CTRL | Qt::Key_Q) << "Command10";
        QTest::newRow("F11") << QKeySequence(Qt::Key_F11) << "";
    }
    void eachKeyDoesWhatItsButtonDoes() {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, button);
        // The rename's input box is answered with Cancel.
        const auto script = [&](AppFixture& f) {
            if (button == "Command9") f.services.dialogs->expectInput("ファイル名の変更", "");
        };
        const Outcome idle = run([](AppFixture&) {});
        const Outcome byKey = run([&](AppFixture& f) {
            script(f);
            key(f, keys);
        });
        const Outcome byButton = run([&](AppFixture& f) {
            script(f);
            if (button.isEmpty())
                QTest::keyClick(f.find<FileList>("File1"), Qt::Key_Return);
            else
                f.find<QAbstractButton>(button)->click();
        });
        QVERIFY2(!(byButton == idle), "the button itself must do something");
        QCOMPARE(byKey.questionCode, byButton.questionCode);
        QCOMPARE(byKey.spoken, byButton.spoken);
        QCOMPARE(byKey.dialogs, byButton.dialogs);
        QCOMPARE(byKey.fullView, byButton.fullView);
        QCOMPARE(byKey.clipboard, byButton.clipboard);
    }

    void letterFOpensTheFullViewOutsideTheLists() {
        AppFixture f;
        startIn(f);
        auto* list = f.find<FileList>("File1");
        // In the file list a letter jumps to the entry that starts with it.
        QTest::keyClick(list, Qt::Key_F);
        QCOMPARE(f.form().state().currentFile, QString("fig.bmp"));
        QVERIFY(!f.app().form2().isVisible());
        // Over the picture it opens the full view.
        auto* viewport = f.find<QWidget>("Picture5");
        viewport->setFocus();
        QTest::keyClick(viewport, Qt::Key_F);
        QVERIFY(f.app().form2().isVisible());
    }

    void pathBoxKeepsItsEditingKeys() {
        AppFixture f;
        startIn(f);
        f.find<FileList>("File1")->setSelected(0, true);
        auto* box = f.find<QLineEdit>("Text1");
        box->setFocus();
        box->setText("/abc");
        box->setCursorPosition(1);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClick(box, Qt::Key_F);
        QCOMPARE(box->text(), QString("/fbc"));
        QCOMPARE(f.form().state().questionCode, 0);
        QVERIFY(!f.app().form2().isVisible());
    }

    void nothingWithoutAChoiceOrWhileAQuestionIsOpen() {
        AppFixture f;
        startIn(f);
        const QString greeting = f.spoken();
        // No file chosen: delete, rename and the full view have nothing to act on.
        for (QKeySequence k :
             {QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_F11)})
            key(f, k);
        QCOMPARE(f.form().state().questionCode, 0);
        QCOMPARE(f.spoken(), greeting);
        QVERIFY(f.services.dialogs->calls().isEmpty());
        QVERIFY(!f.app().form2().isVisible());

        f.find<FileList>("File1")->setSelected(0, true);
        key(f, QKeySequence(Qt::CTRL | Qt::Key_Q));
        const int exitQuestion = f.form().state().questionCode;
        QVERIFY(exitQuestion != 0);
        key(f, QKeySequence(Qt::Key_Delete));
        key(f, QKeySequence(Qt::Key_F11));
        QCOMPARE(f.form().state().questionCode, exitQuestion);
        QVERIFY(!f.app().form2().isVisible());
    }

    void wheelOverThePictureStepsThroughTheList() {
        AppFixture f;
        startIn(f);
        f.find<FileList>("File1")->setSelected(1, true);
        auto* picture = f.find<QWidget>("Picture1");
        wheel(picture, -120);
        QCOMPARE(f.form().state().currentFile, QString("fig.bmp"));
        wheel(f.find<QWidget>("Picture5"), -120);
        QCOMPARE(f.form().state().currentFile, QString("grape.bmp"));
        wheel(picture, -120);  // the end of the list: stays
        QCOMPARE(f.form().state().currentFile, QString("grape.bmp"));
        // Half notches of a fine wheel add up to one step.
        wheel(picture, 60);
        QCOMPARE(f.form().state().currentFile, QString("grape.bmp"));
        wheel(picture, 60);
        QCOMPARE(f.form().state().currentFile, QString("fig.bmp"));
        QCOMPARE(f.find<FileList>("File1")->selectedCount(), 1);
    }
};

QTEST_MAIN(ShortcutsTest)
#include "shortcuts_test.moc"
