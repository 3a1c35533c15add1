// What keyboard and screen-reader users meet: every button named, the mascot's lines announced
// whole, the keyboard back where it was after a dialog, and a file list that follows its folder.

#include <QAccessible>
#include <QPushButton>
#include <QtTest>

#include "app_fixture.h"
#include "launcher/form4.h"
#include "speech/speech_engine.h"
#include "speech/speech_view.h"
#include "speech_log.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"

using namespace mofu;

namespace {

QString accessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

}  // namespace

class AssistiveTest : public QObject {
    Q_OBJECT

private slots:
    void everyButtonHasAName() {
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        for (QWidget* window : f.app().windows()) {
            for (auto* button : window->findChildren<QAbstractButton*>()) {
                if (button->objectName().isEmpty()) continue;
                QVERIFY2(!accessibleName(button).isEmpty(), qPrintable(button->objectName()));
            }
        }
        QCOMPARE(accessibleName(f.find("Command6")), QString("ファイルの削除"));
        // A button whose tip holds a setting is named by what it is; the setting describes it.
        auto* jump = f.find<PicButton>("Command19(1)");
        QCOMPARE(accessibleName(jump), QString("ジャンプパス2"));
        jump->setToolTip("/srv/photos/");
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(jump);
        QCOMPARE(face->text(QAccessible::Description), QString("/srv/photos/"));
        QCOMPARE(accessibleName(jump), QString("ジャンプパス2"));
    }

    void herLinesAreAnnouncedWhole() {
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        f.finishTyping();
        auto* balloon = f.find<QLabel>("Label1");
        f.app().speech().startS("*03ごめんね、*Re*01" + literalSpeech("a*b.jpg") + "だよ。");
        // The whole line as she begins to type it, without her codes, not one character a time.
        const QString line("ごめんね、\na*b.jpgだよ。");
        QCOMPARE(accessibleName(balloon), line);
        QVERIFY(balloon->text().isEmpty());
        f.finishTyping();
        QCOMPARE(accessibleName(balloon), line);
        QCOMPARE(balloon->text(), QString("ごめんね、\r\na*b.jpgだよ。"));
    }

    void focusComesBackAfterTheSettingsDialog() {
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        QApplication::setActiveWindow(&f.form());
        QVERIFY(QTest::qWaitForWindowActive(&f.form()));
        auto* list = f.find<FileList>("File1");
        list->setFocus();
        QCOMPARE(f.form().focusWidget(), list);
        f.find<PicButton>("Command25")->click();
        QVERIFY(f.app().form4().isVisible());
        f.find<QPushButton>("Command2")->click();  // キャンセル
        QVERIFY(f.app().form4().isHidden());
        QCOMPARE(f.form().focusWidget(), list);
    }

    void theListFollowsItsFolder() {
        AppFixture f;
        f.writeDefaultSettings();
        const QString folder = f.makeFolder("pics");
        for (const char* name : {"a.bmp", "c.bmp", "d.bmp"})
            QVERIFY(writePicture(folder + name));
        f.start(folder);
        auto* list = f.find<FileList>("File1");
        list->setSelected(1, true);  // c.bmp
        list->setSelected(2, true);  // d.bmp, on show and focused
        QCOMPARE(f.find<QLabel>("Label11")->text(), QString("2"));

        // Added and removed by another program: the list follows, the choice stays.
        QVERIFY(writePicture(folder + "b.bmp"));
        QVERIFY(QFile::remove(folder + "c.bmp"));
        QTRY_COMPARE(list->entry(1), QString("b.bmp"));
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->selectedEntries(), QStringList{"d.bmp"});
        QCOMPARE(list->entry(list->currentIndex()), QString("d.bmp"));
        QCOMPARE(f.find<QLabel>("Label11")->text(), QString("1"));

        // F5 reads the folder at once, keeping the choice too.
        QVERIFY(writePicture(folder + "e.bmp"));
        QApplication::setActiveWindow(&f.form());
        QVERIFY(QTest::qWaitForWindowActive(&f.form()));
        QTest::keyClick(list, Qt::Key_F5);
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->selectedEntries(), QStringList{"d.bmp"});
        QCOMPARE(f.form().state().currentFile, QString("d.bmp"));
    }
};

QTEST_MAIN(AssistiveTest)
#include "assistive_test.moc"
