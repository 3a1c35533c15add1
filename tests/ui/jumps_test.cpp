// The bottom row: the path box, going to a typed path, the jump buttons and the buttons that
// store the current folder on them.

#include <QLineEdit>
#include <QtTest>

#include "app_fixture.h"
#include "platform/profile.h"
#include "speech/questions.h"
#include "speech_log.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"

using namespace mofu;

namespace {

// Looked up again on every call, by object name.
QLineEdit* pathBox(AppFixture& f) {
    return f.find<QLineEdit>("Text1");
}

// Types `text` over the path box and presses Enter in it.
void typePath(AppFixture& f, const QString& text) {
    pathBox(f)->setText(text);
    QTest::keyClick(pathBox(f), Qt::Key_Return);
}

// Label2(0) and Label2(1) are the answers to a question. The tests use 0 to confirm and 1 to
// decline.
void clickAnswer(AppFixture& f, int index) {
    QTest::mouseClick(f.find<QLabel>(arrayName("Label2", index)), Qt::LeftButton);
}

// The end of the line spoken after a successful jump, both for a typed path and for a jump button.
// The line starts with "*01" followed by the path.
const QString kJumped = QStringLiteral(" に、*Reジャンプしたよ。*16");

}  // namespace

class JumpsTest : public QObject {
    Q_OBJECT

private slots:
    void focusSelectsTheWholePath_data() {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("keyboard") << false;
        QTest::newRow("mouse") << true;
    }

    // The window is made active and waited for, because a widget in an inactive window does not
    // get focus. QTRY is used because the selection may only be made after events are processed.
    void focusSelectsTheWholePath() {
        QFETCH(bool, byMouse);
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        QApplication::setActiveWindow(&f.form());
        QVERIFY(QTest::qWaitForWindowActive(&f.form()));
        QLineEdit* box = pathBox(f);
        // Focus is moved elsewhere first, so that the box gains focus anew.
        f.find("File1")->setFocus();
        QVERIFY(!box->hasSelectedText());

        if (byMouse)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        else
            box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasFocus());
        QTRY_COMPARE(box->selectedText(), f.appFolder());
    }

    void focusOnAnEmptyBoxSelectsNothing() {
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        QApplication::setActiveWindow(&f.form());
        QVERIFY(QTest::qWaitForWindowActive(&f.form()));
        QLineEdit* box = pathBox(f);
        f.find("File1")->setFocus();
        box->clear();
        box->setFocus(Qt::TabFocusReason);
        QVERIFY(box->hasFocus());
        // What is typed straight away stays as typed: no late selection takes it over.
        QTest::keyClicks(box, "/tm");
        // Processing events between the keystrokes gives any deferred select-all a chance to run.
        // "/tmp" being intact proves that "/tm" was not selected and then typed over.
        QCoreApplication::processEvents();
        QTest::keyClicks(box, "p");
        QCOMPARE(box->text(), QString("/tmp"));
        QVERIFY(!box->hasSelectedText());
    }

    void typedFolderWithoutSlashJumps() {
        AppFixture f;
        f.writeDefaultSettings();
        const QString target = f.makeFolder("photos");
        f.start();
        // makeFolder returns a path with a trailing slash. Typing it without the slash still ends
        // with the slash stored and shown.
        typePath(f, target.chopped(1));
        QCOMPARE(f.form().state().folderPath, target);
        QCOMPARE(pathBox(f)->text(), target);
        QCOMPARE(f.find<FileList>("File1")->folder() + "/", target);
        QCOMPARE(f.spoken(), "*01" + target + kJumped);
    }

    void sameFolderIsReadAgain() {
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        auto* list = f.find<FileList>("File1");
        QCOMPARE(list->count(), 0);
        // The file is written after start, so the list was empty until Command1 reads the folder
        // again.
        QVERIFY(writePicture(f.path("new.bmp")));  // appears on the re-read
        f.find<QToolButton>("Command1")->click();  // the path box shows FolderPath
        QCOMPARE(list->count(), 1);
        QCOMPARE(f.spoken(), "*01" + f.appFolder() + "*Reのファイルを、読み込んだよ。*16");
    }

    void typedPictureOpensItsFolderAndShowsIt() {
        AppFixture f;
        f.writeDefaultSettings();
        const QString folder = f.makeFolder("photos");
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
            QVERIFY(writePicture(folder + name));
        f.start();
        // Typing a picture's path opens its folder, selects the picture in the list and makes it
        // the current file.
        typePath(f, folder + "b.bmp");
        QCOMPARE(f.form().state().folderPath, folder);
        QCOMPARE(pathBox(f)->text(), folder);
        auto* list = f.find<FileList>("File1");
        QCOMPARE(list->selectedEntries(), QStringList{"b.bmp"});
        QCOMPARE(f.form().state().currentFile, QString("b.bmp"));
        QCOMPARE(f.spoken(), QString("*10b.bmp*Reっていうファイルを読み込んだよ。*01"));
    }

    void missingPathIsNotFound_data() {
        QTest::addColumn<QString>("typed");
        // The absent folder is placed under the fixture's own path. The relative path is typed
        // exactly as given.
        QTest::newRow("absent folder") << "nowhere/deeper";
        QTest::newRow("relative") << "relative/path";
    }

    void missingPathIsNotFound() {
        QFETCH(QString, typed);
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        typePath(f, typed == "relative/path" ? typed : f.path(typed));
        QCOMPARE(f.spoken(), QString("*07パスが見つからないよ…。"));
        QCOMPARE(f.form().state().folderPath, f.appFolder());
        // A failed jump leaves the folder unchanged and does not end the application.
        QVERIFY(!f.services.process->exited());
    }

    void volumeNotReady_data() {
        QTest::addColumn<int>("type");
        // The type column holds the Drive* constant as an int.
        QTest::addColumn<QString>("line");  // "%1" stands for the volume's mount point
        QTest::newRow("no root") << int(DriveNoRoot)
                                 << "*03…そのドライブは存在しないから、*07読みこむ事はできないよ。";
        QTest::newRow("removable")
            << int(DriveRemovable)
            << "*03フロッピーディスク等の準備ができてないみたい。*Re*07もう一度確認してね。";
        QTest::newRow("fixed")
            << int(DriveFixed)
            << "*03このハードディスク ( %1 ) は、*Re*07切り離されて使用できないみたい。";
        QTest::newRow("remote") << int(DriveRemote)
                                << "*04ありゃりゃ…*03このドライブはネットワークドライブだから、*"
                                   "Re*07設定する事はできないんだ。";
        QTest::newRow("cd-rom") << int(DriveCdRom)
                                << "*03ＣＤ－ＲＯＭがドライブに正しくセットされて無いみたい。*Re*"
                                   "07もう一度ＣＤ－ＲＯＭが入っているか確認してみてね。";
        QTest::newRow("ram disk")
            << int(DriveRamDisk)
            << "*15あれぇ～？このドライブってもしかしてＲＡＭディスクぅ～？*Re*01*Wa懐かしぃなぁ～"
               "……。*Re*07*Wa…ってごめん…。ＲＡＭディスクが準備されてないみたいだよ。";
        QTest::newRow("undetermined")
            << int(DriveUnknown)
            << "*09…このドライブなんだろう？*Re*07…とりあえず、デバイスの準備がされてないみたい"
               "だよ。";
    }

    void volumeNotReady() {
        QFETCH(int, type);
        QFETCH(QString, line);
        AppFixture f;
        f.writeDefaultSettings();
        const QString root = f.makeFolder("volume");
        f.makeFolder("volume/inside");
        // The volume is registered before start and made not ready only after start. The path
        // typed below is a folder inside it.
        f.services.volumes->addVolume(root, "volume", type);
        f.start();
        f.services.volumes->setReady(root, false);

        typePath(f, root + "inside");
        // Only the fixed-disk row has %1, which is filled in with the volume's root.
        QCOMPARE(f.spoken(), line.contains("%1") ? line.arg(root) : line);
        QCOMPARE(f.form().state().folderPath, f.appFolder());
        QVERIFY(!f.services.process->exited());
    }

    void jumpButtonsGoToTheirPaths_data() {
        QTest::addColumn<int>("slot");
        for (int i = 0; i < 3; ++i)
            QTest::newRow(qPrintable(QString::number(i))) << i;
    }

    void jumpButtonsGoToTheirPaths() {
        QFETCH(int, slot);
        AppFixture f;
        f.writeDefaultSettings();
        const QString target = f.makeFolder(QStringLiteral("slot %1").arg(slot));
        f.start();
        auto* jump = f.find<QToolButton>(arrayName("Command19", slot));
        // A slot's path is kept in its button's tooltip, which reads "No" when empty. Setting the
        // tooltip and enabling the button gives it a stored path.
        QVERIFY(!jump->isEnabled());  // "No" at start
        jump->setToolTip(target);
        jump->setEnabled(true);
        jump->click();
        QCOMPARE(f.form().state().folderPath, target);
        QCOMPARE(pathBox(f)->text(), target);
        QCOMPARE(f.spoken(), "*01" + target + kJumped);
    }

    void setButtonOnAnEmptySlotStoresAtOnce_data() {
        QTest::addColumn<int>("slot");
        for (int i = 0; i < 3; ++i)
            QTest::newRow(qPrintable(QString::number(i))) << i;
    }

    void setButtonOnAnEmptySlotStoresAtOnce() {
        QFETCH(int, slot);
        AppFixture f;
        f.writeDefaultSettings();
        const QString folder = f.makeFolder("here");
        // Starting in `folder` makes it the current path that the set button stores.
        f.start(folder);
        f.find<QToolButton>(arrayName("Command20", slot))->click();
        auto* jump = f.find(arrayName("Command19", slot));
        QCOMPARE(jump->toolTip(), folder);
        QVERIFY(jump->isEnabled());
        // The speech numbers the slots from 1, so slot 0 is spoken as 1.
        QCOMPARE(f.spoken(), QStringLiteral("*01今表示しているパスを、*Re%1"
                                            "番のジャンプコマンドに設定したよ！*16")
                                 .arg(slot + 1));
        // An empty slot is filled without a question: no answer label is shown and the path box
        // stays usable.
        QVERIFY(!f.find("Label2(0)")->isVisible());
        QVERIFY(f.find("Text1")->isEnabled());
        // The other two slots keep "No".
        for (int other = 0; other < 3; ++other)
            if (other != slot)
                QCOMPARE(f.find(arrayName("Command19", other))->toolTip(), QString("No"));
    }

    void setButtonOverAPathAsksFirst_data() {
        QTest::addColumn<int>("slot");
        for (int i = 0; i < 3; ++i)
            QTest::newRow(qPrintable(QString::number(i))) << i;
    }

    void setButtonOverAPathAsksFirst() {
        QFETCH(int, slot);
        AppFixture f;
        f.writeDefaultSettings();
        const QString old = f.makeFolder("old");
        f.start();
        auto* jump = f.find(arrayName("Command19", slot));
        jump->setToolTip(old);
        jump->setEnabled(true);

        f.find<QToolButton>(arrayName("Command20", slot))->click();
        // The codes for this question are 7, 8 and 9 for slots 0 to 2.
        QCOMPARE(f.form().state().questionCode, 7 + slot);
        QCOMPARE(f.spoken(),
                 QStringLiteral("*03前に設定していたジャンプパス、*Re%1が消えちゃうよ。*Re*01"
                                "それでも、%2番のジャンプコマンドに設定するの？")
                     .arg(old)
                     .arg(slot + 1));
        // While the question is asked, the answers show and the jump button is disabled.
        QVERIFY(f.find("Label2(1)")->isVisible());
        QVERIFY(!jump->isEnabled());

        // Declining keeps the old path and enables the button again.
        clickAnswer(f, 1);
        QCOMPARE(jump->toolTip(), old);
        QCOMPARE(f.spoken(), QString("*01パスの設定を取り消したよ。*16"));
        QVERIFY(jump->isEnabled());
    }

    void jumpPathsAreSavedAtExit() {
        AppFixture f;
        f.writeDefaultSettings();
        const QString first = f.makeFolder("first");
        f.start(first);
        // Slot 0 is empty, so it stores `first` without asking. Slot 2's path is set straight on
        // its tooltip.
        f.find<QToolButton>("Command20(0)")->click();
        f.find("Command19(2)")->setToolTip(f.appFolder());
        f.app().askExit();
        // Confirming the exit writes the settings. Slots 0 to 2 are saved as Path1 to Path3, and
        // the untouched slot is saved as "No".
        clickAnswer(f, 0);

        const ProfileReader ini = ProfileReader::fromFile(f.path("Mofu.ini"));
        QCOMPARE(ini.value("Jump Command", "Path1"), first);
        QCOMPARE(ini.value("Jump Command", "Path2"), QString("No"));
        QCOMPARE(ini.value("Jump Command", "Path3"), f.appFolder());
    }
};

QTEST_MAIN(JumpsTest)
#include "jumps_test.moc"
