// The navigator on the whole program: the selection update with its count, buttons and picture,
// select all / none / invert running that update once, drive failures, ReLoad after the folder
// went away, Enter in the file list, and drive roots as folders.

#include <QDir>
#include <QLineEdit>
#include <QtTest>

#include "app_fixture.h"
#include "nav/navigator.h"
#include "speech_log.h"
#include "test_pictures.h"
#include "window/context.h"
#include "window/controls.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/folder_list.h"
#include "window/form1.h"

using namespace mofu;

namespace {

// The spoken lines are compared whole against what the program says, so their markers and wording
// must match exactly.
const QString kSelectAll = QStringLiteral("*01全てファイルを選択したよ。");
const QString kSelectNone = QStringLiteral("*01全てのファイルを未選択にしたよ。");
const QString kInvert = QStringLiteral("*01ファイルの選択を反転したよ。");

// The line spoken after a file loads, with the shown name between fixed parts; for example,
// loadedLine("a.bmp") places "a.bmp" right after the leading marker.
QString loadedLine(const QString& name) {
    return "*10" + name + "*Reっていうファイルを読み込んだよ。*01";
}

// Starts the program in folder `name` of the program's folder, holding the given BMP files;
// each file's picture is (10 + i) × (20 + i) pixels so a test can tell which one is shown.
QString startIn(AppFixture& f, const QString& name, const QStringList& files) {
    // Default settings are written before start so each test opens with the same known
    // configuration.
    f.writeDefaultSettings();
    const QString folder = f.makeFolder(name);
    // The sizes identify the files by position: files[0] is 10×20, files[1] is 11×21 and files[2]
    // is 12×22, which is how later checks tell which picture is on show.
    for (int i = 0; i < files.size(); ++i)
        f.writeFile(name + "/" + files[i], pictureBytes(QSize(10 + i, 20 + i), Qt::red));
    f.start(folder);
    return folder;
}

// The buttons that act on the selection.
bool selectionButtonsEnabled(AppFixture& f) {
    // Copy's state is the reference; if move or delete differ from it, the test fails here instead
    // of returning a mixed answer.
    const bool copy = f.find("Command3")->isEnabled();
    if (f.find("Command4")->isEnabled() != copy || f.find("Command6")->isEnabled() != copy)
        failRunningTest("copy, move and delete disagree");
    return copy;
}

void click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

// Each slot builds its own AppFixture, so no window, folder or speech state carries from one test
// to the next.
class NavigationTest : public QObject {
    Q_OBJECT

private slots:
    // With one entry, select all selects index 0, loads only.bmp (10×20) and counts 1. The load
    // line is spoken before the select-all line.
    void selectAllOnAListOfOne() {
        AppFixture f;
        startIn(f, "one", {"only.bmp"});
        auto* list = f.find<FileList>("File1");
        SpeechLog said(f.app());

        click(f.find("Command16"));
        QVERIFY(list->isSelected(0));
        QCOMPARE(f.find<QLabel>("Label11")->text(), QString("1"));
        QCOMPARE(f.find<PictureBox>("Picture1")->picture().size(), QSize(10, 20));
        QCOMPARE(f.find<QLabel>("Label7")->text(), QString("only.bmp"));
        QCOMPARE(said.lines(), (QStringList{loadedLine("only.bmp"), kSelectAll}));
        // After the walk the navigator's listClickOn flag is back on, and the ordinary clicks
        // below depend on it.
        QVERIFY(f.app().navigator().listClickOn());

        // Later clicks work as usual.
        clickEntry(list, 0, Qt::ControlModifier);
        QCOMPARE(f.find<QLabel>("Label11")->text(), QString("0"));
        said.clear();
        clickEntry(list, 0);
        QCOMPARE(f.find<QLabel>("Label11")->text(), QString("1"));
        QCOMPARE(said.lines(), QStringList{loadedLine("only.bmp")});
    }

    void selectAllOnAnEmptyList() {
        AppFixture f;
        const QString folder = startIn(f, "empty", {});
        auto* list = f.find<FileList>("File1");
        SpeechLog said(f.app());

        // With no entries, select all still speaks its line, but the count stays 0.
        click(f.find("Command16"));
        QCOMPARE(said.lines(), QStringList{kSelectAll});
        QCOMPARE(f.find<QLabel>("Label11")->text(), QString("0"));
        // The selection update did not run: the picture buttons stay as the folder change left
        // them.
        QVERIFY(!f.find("Command2")->isEnabled());
        QVERIFY(f.app().navigator().listClickOn());

        // A file written after start appears only once reLoad rescans the folder; the count of 1
        // proves the rescan happened.
        f.writeFile("empty/late.bmp", pictureBytes(QSize(7, 8), Qt::blue));
        f.app().navigator().reLoad();
        QCOMPARE(list->count(), 1);
        said.clear();
        clickEntry(list, 0);
        QCOMPARE(f.find<QLabel>("Label11")->text(), QString("1"));
        QCOMPARE(said.lines(), QStringList{loadedLine("late.bmp")});
        QVERIFY(f.find("Command2")->isEnabled());
    }

    // The file c.bmp is index 2, so its picture is 12×22. Inverting {c} gives {a, b}, and focus
    // stays on the now unselected c, whose name and picture remain on show.
    void invertThatUnselectsTheFocusedEntryKeepsThePicture() {
        AppFixture f;
        startIn(f, "three", {"a.bmp", "b.bmp", "c.bmp"});
        auto* list = f.find<FileList>("File1");
        clickEntry(list, 2);
        QCOMPARE(f.find<QLabel>("Label7")->text(), QString("c.bmp"));
        QCOMPARE(f.find<QLabel>("Label11")->text(), QString("1"));

        click(f.find("Command18"));
        QCOMPARE(list->selectedEntries(), (QStringList{"a.bmp", "b.bmp"}));
        QCOMPARE(list->currentIndex(), 2);
        QCOMPARE(f.find<QLabel>("Label11")->text(), QString("2"));
        QCOMPARE(f.find<QLabel>("Label7")->text(), QString("c.bmp"));
        QCOMPARE(f.find<PictureBox>("Picture1")->picture().size(), QSize(12, 22));
        QVERIFY(selectionButtonsEnabled(f));
        QCOMPARE(f.spoken(), kInvert);
    }

    // The file b.bmp is index 1, so the picture checked below is 11×21.
    void ctrlClickThatUnselectsTheFocusedEntry() {
        AppFixture f;
        startIn(f, "two", {"a.bmp", "b.bmp"});
        auto* list = f.find<FileList>("File1");
        auto* count = f.find<QLabel>("Label11");
        clickEntry(list, 0);
        clickEntry(list, 1, Qt::ControlModifier);
        QCOMPARE(count->text(), QString("2"));
        QCOMPARE(f.find<QLabel>("Label7")->text(), QString("b.bmp"));

        // b is focused and unselected: one fewer, b still on show.
        clickEntry(list, 1, Qt::ControlModifier);
        QCOMPARE(count->text(), QString("1"));
        QCOMPARE(f.find<QLabel>("Label7")->text(), QString("b.bmp"));
        QCOMPARE(f.find<PictureBox>("Picture1")->picture().size(), QSize(11, 21));
        QVERIFY(selectionButtonsEnabled(f));

        // Nothing left selected: copy, move and delete go; the picture buttons stay for b.
        clickEntry(list, 0, Qt::ControlModifier);
        QCOMPARE(count->text(), QString("0"));
        QCOMPARE(f.find<QLabel>("Label7")->text(), QString("b.bmp"));
        QVERIFY(!selectionButtonsEnabled(f));
        QVERIFY(f.find("Command2")->isEnabled());
        QVERIFY(f.find("Command9")->isEnabled());
    }

    // Each row gives the button, the indices selected beforehand, the exact lines spoken and the
    // final count. The number of picture loads is derived from the lines.
    void walksRunTheSelectionUpdateOnce_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<int>>("before");  // selected before the walk
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("count");
        QTest::newRow("select all")
            << "Command16" << QList<int>{} << QStringList{loadedLine("c.bmp"), kSelectAll} << "3";
        QTest::newRow("invert to all")
            << "Command18" << QList<int>{} << QStringList{loadedLine("c.bmp"), kInvert} << "3";
        // With b and c selected, inverting leaves only a. No load happens, so kInvert is the only
        // line.
        QTest::newRow("invert to the first")
            << "Command18" << QList<int>{1, 2} << QStringList{kInvert} << "1";
        // With all three selected, select none leaves a count of "0", so the selection buttons
        // must end disabled.
        QTest::newRow("select none")
            << "Command17" << QList<int>{0, 1, 2} << QStringList{kSelectNone} << "0";
    }

    void walksRunTheSelectionUpdateOnce() {
        QFETCH(QString, button);
        QFETCH(QList<int>, before);
        QFETCH(QStringList, lines);
        QFETCH(QString, count);
        AppFixture f;
        startIn(f, "three", {"a.bmp", "b.bmp", "c.bmp"});
        auto* list = f.find<FileList>("File1");
        // The entries are selected before the load hook is installed, so only loads caused by the
        // button click are counted.
        for (int i : before)
            list->setSelected(i, true);

        MainContext& context = f.app().context();
        int loads = 0;
        // The original loader is kept and wrapped, so pictures still load while each call during
        // the click is counted.
        const auto load = context.loadPicture;
        context.loadPicture = [&](const QString& name, qint64 total) {
            ++loads;
            load(name, total);
        };
        SpeechLog said(f.app());

        click(f.find(button));
        QCOMPARE(said.lines(), lines);
        // Each row's lines are the button's own line plus one line per load. For example, "select
        // all" has 2 lines and so 1 load, while "select none" has 1 line and 0 loads.
        QCOMPARE(loads, lines.size() - 1);
        QCOMPARE(f.find<QLabel>("Label11")->text(), count);
        QCOMPARE(selectionButtonsEnabled(f), count != "0");
        QVERIFY(f.app().navigator().listClickOn());
    }

    // Each drive type that fails maps to its own spoken line. The last three types share one line.
    void driveFailures_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("line");
        QTest::newRow("removable")
            << int(DriveRemovable)
            << "*03フロッピーディスク等の準備ができてないみたい。*Re*07もう一度確認してね。";
        // The name the drive list gives; a mount point's "/" stands for the old backslash.
        QTest::newRow("fixed") << int(DriveFixed)
                               << "*03このハードディスク ( SPARE/ ) は、*Re*"
                                  "07切り離されて使用できないみたい。";
        QTest::newRow("cd-rom") << int(DriveCdRom)
                                << "*03ＣＤ－ＲＯＭがドライブに正しくセットされて無いみたい。*Re*"
                                   "07もう一度ＣＤ－ＲＯＭが入っているか確認してみてね。";
        QTest::newRow("ram disk")
            << int(DriveRamDisk)
            << "*15あれぇ～？このドライブってもしかしてＲＡＭディスクぅ～？*Re*01*Wa懐かしぃなぁ～"
               "……。*Re*07*Wa…ってごめん…。ＲＡＭディスクが準備されてないみたいだよ。";
        // Undetermined, no-root and remote drives all fall to this common line.
        const QString other =
            "*09…このドライブなんだろう？*Re*07…とりあえず、デバイスの準備がされてないみたいだよ。";
        QTest::newRow("undetermined") << int(DriveUnknown) << other;
        QTest::newRow("no root") << int(DriveNoRoot) << other;
        QTest::newRow("remote") << int(DriveRemote) << other;
    }

    void driveFailures() {
        QFETCH(int, type);
        QFETCH(QString, line);
        AppFixture f;
        startIn(f, "pics", {"a.bmp"});
        const QString root = f.makeFolder("spare");
        // The spare folder is registered as a fixed volume named SPARE, then given the row's type
        // and marked not ready, so choosing it fails with that type's line.
        f.services.volumes->addVolume(root, "SPARE", DriveFixed);
        f.services.volumes->setType(root, type);
        f.services.volumes->setReady(root, false);
        auto* drives = f.find<DriveList>("Drive1");
        // A file is loaded first so the check on Label7 can show that the failed drive change
        // clears the name.
        clickEntry(f.find<FileList>("File1"), 0);
        SpeechLog said(f.app());

        drives->setDrive(root);
        QCOMPARE(said.lines(), QStringList{line});
        // The program's folder lies on "/": all three lists are at its root.
        QCOMPARE(drives->drive(), QString("/"));
        QCOMPARE(drives->driveName(), QString("/"));
        QCOMPARE(f.find<FolderList>("Dir1")->path(), QString("/"));
        QCOMPARE(f.find<FileList>("File1")->folder(), QString("/"));
        QCOMPARE(f.find<QLineEdit>("Text1")->text(), QString("/"));
        QCOMPARE(f.form().state().folderPath, QString("/"));
        QCOMPARE(f.find<QLabel>("Label7")->text(), QString());
        // A failed drive change is spoken about and recovered from; the process keeps running.
        QVERIFY(!f.services.process->exited());

        // The failed drive can be chosen again, and fails again.
        said.clear();
        drives->setDrive(root);
        QCOMPARE(said.lines(), QStringList{line});
        QCOMPARE(drives->drive(), QString("/"));

        // Once ready it is entered.
        f.services.volumes->setReady(root, true);
        drives->setDrive(root);
        // A ready drive is entered, and the folder path is the root exactly as makeFolder returned
        // it.
        QCOMPARE(f.form().state().folderPath, root);
        QCOMPARE(drives->drive(), root);
    }

    void reLoadAfterTheFolderWasRemoved() {
        AppFixture f;
        const QString folder = startIn(f, "gone", {"a.bmp"});
        // The removal must succeed, otherwise reLoad would still find the folder and the fallback
        // would go untested.
        QVERIFY(QDir(folder).removeRecursively());

        f.app().navigator().reLoad();
        // The spoken line names the missing folder with the trailing slash that startIn returned.
        QCOMPARE(f.spoken(), "*03" + folder + " が見つからないよ…。");
        QCOMPARE(f.form().state().folderPath, f.appFolder());
        QCOMPARE(f.find<QLineEdit>("Text1")->text(), f.appFolder());
        // The folder and file lists hold the path without the trailing slash that appFolder
        // carries, hence the added "/".
        QCOMPARE(f.find<FolderList>("Dir1")->path() + "/", f.appFolder());
        QCOMPARE(f.find<FileList>("File1")->folder() + "/", f.appFolder());
        QCOMPARE(f.find<DriveList>("Drive1")->drive(), QString("/"));
        QVERIFY(!f.services.process->exited());
    }

    void enterOpensTheFullViewOnlyWithAPicture() {
        AppFixture f;
        startIn(f, "pics", {"a.bmp"});
        // The broken file is written after start, so reLoad is needed to list it. It sorts to
        // index 1 after a.bmp.
        f.writeFile("pics/broken.bmp", brokenBytes(64));
        f.app().navigator().reLoad();
        auto* list = f.find<FileList>("File1");
        QCOMPARE(list->entry(1), QString("broken.bmp"));
        int opened = 0;
        // Counting calls replaces the real full view, so only whether Enter asks for it is
        // observed.
        f.app().context().showFullView = [&] { ++opened; };

        // Before any click no picture is loaded, so Return opens nothing.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(opened, 0);  // nothing loaded yet
        clickEntry(list, 0);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(opened, 1);
        // Key_Enter opens the full view just as Key_Return does.
        QTest::keyClick(list, Qt::Key_Enter);
        QCOMPARE(opened, 2);
        clickEntry(list, 1);  // a broken file leaves no picture
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(opened, 2);
        // Enter changes nothing in the list itself.
        QCOMPARE(list->selectedEntries(), QStringList{"broken.bmp"});
    }

    // The rows either stay on the mounted volume or move on from it to "/".
    void driveRootEndsInOneSlash_data() {
        QTest::addColumn<bool>("systemRoot");
        QTest::newRow("/") << true;
        QTest::newRow("mounted volume") << false;
    }

    void driveRootEndsInOneSlash() {
        QFETCH(bool, systemRoot);
        AppFixture f;
        startIn(f, "pics", {});
        const QString usb = f.makeFolder("usb");
        f.services.volumes->addVolume(usb, "USB", DriveRemovable);
        auto* drives = f.find<DriveList>("Drive1");
        drives->setDrive(usb);
        // In the "/" row the drive list moves from the mounted volume to the system root.
        if (systemRoot) drives->setDrive("/");

        // The drive, Text1 and folderPath all hold a root ending in one slash: "/" itself, or the
        // usb folder as makeFolder returned it.
        const QString root = systemRoot ? QString("/") : usb;
        QCOMPARE(drives->drive(), root);
        QCOMPARE(f.find<QLineEdit>("Text1")->text(), root);
        QCOMPARE(f.form().state().folderPath, root);
        // The file list drops the trailing slash except at "/", where chopping would leave an
        // empty path; a path like ".../usb/" becomes ".../usb".
        QCOMPARE(f.find<FileList>("File1")->folder(), systemRoot ? root : root.chopped(1));
    }
};

// QTEST_MAIN provides main, creating the application object the widgets need and running each
// private slot, with each _data slot supplying the rows for its namesake.
QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
