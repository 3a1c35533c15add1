// The file operations on the whole program: the folder chooser and its Copy/Move rule, copying
// and moving the selection with their questions, deleting after the mascot's question, and
// renaming through the input box.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "app_fixture.h"
#include "fileops/folder_chooser.h"
#include "fileops/form3.h"
#include "nav/navigator.h"
#include "platform/files.h"
#include "speech/speech_engine.h"
#include "speech_log.h"
#include "test_pictures.h"
#include "viewer/picture_view.h"
#include "window/controls.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/folder_list.h"
#include "window/form1.h"

using namespace mofu;

namespace {

// Spoken when the chooser opens for a copy. A copy and a cancel speak nothing, so this stays the
// last line after either.
const QString kCopyLine =
    QStringLiteral("*01コピーするフォルダを選択して、*Re『コピー』をクリックしてね。*16");
// Spoken when the chooser opens for a move. It stays the last line after a move that emptied the
// list.
const QString kMoveLine =
    QStringLiteral("*01移動するフォルダを選択して、*Re『移動』をクリックしてね。*16");
// The final line after a delete has run through the whole selection.
const QString kDeletedLine =
    QStringLiteral("*08選択されたファイルは*Re*03全て削除されちゃったみたい…。");
// The only line spoken when a rename ends without renaming.
const QString kRenameCancelled = QStringLiteral("*01ファイル名の変更はキャンセルされたよ。");

// Starts the program in "src" holding `names` (small pictures, each with its own colour so
// copies can be told apart); returns the folder.
QString startIn(AppFixture& f, const QStringList& names) {
    f.writeDefaultSettings();
    const QString folder = f.makeFolder("src");
    // Entry i is also 4 + i pixels wide, so a.bmp is 4 × 4 and b.bmp is 5 × 4 and every file's
    // bytes differ.
    for (int i = 0; i < names.size(); ++i)
        f.writeFile("src/" + names[i],
                    pictureBytes(QSize(4 + i, 4), QColor::fromHsv(40 * i, 200, 200)));
    f.start(folder);
    return folder;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A negative attributes word means the lookup failed, and that path counts as not read-only.
bool isReadOnly(const QString& path) {
    const int word = files::attributes(path);
    return word >= 0 && (word & files::AttrReadOnly) != 0;
}

// Rows are added to the selection one by one, and rows already selected stay selected.
void select(AppFixture& f, const QList<int>& rows) {
    auto* list = f.find<FileList>("File1");
    for (int row : rows)
        list->setSelected(row, true);
}

// Opens the chooser with the main window's copy (or move) button and takes it to `folder`.
Form3& openChooser(AppFixture& f, bool copy, const QString& folder) {
    // Command3 opens the chooser for a copy and Command4 for a move. The test fails at once if the
    // chooser did not appear or cannot reach `folder`.
    f.find<QAbstractButton>(copy ? "Command3" : "Command4")->click();
    Form3& chooser = f.app().form3();
    if (!chooser.isVisible()) failRunningTest("the chooser did not open");
    if (!chooser.dir1->setPath(folder)) failRunningTest("the chooser cannot go to " + folder);
    return chooser;
}

// The main form is enabled again and the chooser is hidden, which together mean the chooser's lock
// is released.
bool mainUnlocked(AppFixture& f) {
    return f.form().isEnabled() && !f.app().form3().isVisible();
}

// The file list's entries in the order the list holds them.
QStringList entries(AppFixture& f) {
    auto* list = f.find<FileList>("File1");
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->entry(i);
    return names;
}

}  // namespace

class FileOpsTest : public QObject {
    Q_OBJECT

private slots:
    // ---- the folder chooser -------------------------------------------------------------

    void chooserOffersCopyOnlyForAnotherFolder() {
        AppFixture f;
        const QString src = startIn(f, {"a.bmp"});
        const QString dst = f.makeFolder("dst");
        select(f, {0});
        // Its controls are made when it first opens, not with the main window.
        QVERIFY(f.find<QObject>("Form3"));
        QVERIFY(!f.find<QObject>("CopyCommand"));

        f.find<QAbstractButton>("Command3")->click();
        Form3& chooser = f.app().form3();
        QVERIFY(chooser.isVisible());
        QCOMPARE(chooser.windowTitle(), QString("ファイルのコピー"));
        QVERIFY(!chooser.copyCommand->isHidden());
        QVERIFY(chooser.idouCommand->isHidden());
        // dir1 reports its path without the trailing slash that startIn's folder carries, hence
        // the appended "/".
        QCOMPARE(chooser.dir1->path() + "/", src);
        QCOMPARE(chooser.file1->count(), 1);
        // While the chooser is open, the main form is disabled and only the chooser takes input.
        QVERIFY(!f.form().isEnabled());
        QVERIFY(chooser.isEnabled());
        QCOMPARE(f.spoken(), kCopyLine);
        // At the current folder neither button is enabled, so copying or moving into the same
        // folder is never offered.
        QVERIFY(!chooser.copyCommand->isEnabled());
        QVERIFY(!chooser.idouCommand->isEnabled());

        // Going to another folder enables the copy button, and file1 follows dir1 there.
        chooser.dir1->setPath(dst);
        QVERIFY(chooser.copyCommand->isEnabled());
        QCOMPARE(chooser.file1->folder() + "/", dst);
        // The same folder through a link is still the same folder.
        QVERIFY(QFile::link(src, f.path("link")));
        chooser.dir1->setPath(f.path("link"));
        // Through the link the chooser is at the source folder again, so copying is refused once
        // more.
        QVERIFY(!chooser.copyCommand->isEnabled());
        chooser.dir1->setPath(dst);

        // command1 closes the chooser without copying and unlocks the main form.
        chooser.command1->click();
        QVERIFY(mainUnlocked(f));
        QCOMPARE(f.spoken(), kCopyLine);  // cancelling says nothing

        // The chooser was left at dst; opened from dst, it is at the current folder again.
        QCOMPARE(f.app().navigator().goTo(dst), 0);
        // b.bmp appears only after the navigation, and reLoad is what lists it in the main window.
        f.writeFile("dst/b.bmp", pictureBytes(QSize(3, 3), Qt::blue));
        f.app().navigator().reLoad();
        select(f, {0});
        // Opened now from dst, the move button starts disabled because the chooser is back at the
        // current folder.
        f.find<QAbstractButton>("Command4")->click();
        QCOMPARE(chooser.windowTitle(), QString("ファイルの移動"));
        QVERIFY(chooser.copyCommand->isHidden());
        QVERIFY(!chooser.idouCommand->isHidden());
        QVERIFY(!chooser.idouCommand->isEnabled());
        QCOMPARE(f.spoken(), kMoveLine);
        QCOMPARE(chooser.file1->entry(0), QString("b.bmp"));  // the list shows it as it is now
    }

    void chooserFromTheRootAndItsJumpButtons() {
        AppFixture f;
        f.writeDefaultSettings();
        const QString dst = f.makeFolder("dst");
        f.start("/");
        // The jump buttons are set up through their tooltips and enabled states. The chooser's
        // command2 buttons copy both.
        f.find("Command19(0)")->setToolTip(dst);
        f.find("Command19(0)")->setEnabled(true);
        f.find("Command19(1)")->setToolTip("No");
        f.find("Command19(1)")->setEnabled(false);

        f.app().folderChooser().open(FolderChooser::Mode::Copy);
        Form3& chooser = f.app().form3();
        // Started at the root, the chooser also opens at "/", which is the current folder, so
        // copying is off.
        QCOMPARE(chooser.dir1->path(), QString("/"));
        QVERIFY(!chooser.copyCommand->isEnabled());
        QCOMPARE(chooser.command2[1]->toolTip(), QString("No"));
        QVERIFY(!chooser.command2[1]->isEnabled());

        // Jump 0 takes dir1 to dst and enables the copy button there.
        chooser.command2[0]->click();
        QCOMPARE(chooser.dir1->path() + "/", dst);
        QVERIFY(chooser.copyCommand->isEnabled());

        // A jump to a folder that has gone keeps the program and the rule.
        QVERIFY(QDir(dst).removeRecursively());
        // After dst was removed, the jump keeps the chooser open and the process running. The copy
        // button stays off.
        chooser.command2[0]->click();
        QVERIFY(!f.services.process->exited());
        QVERIFY(chooser.isVisible());
        QVERIFY(!chooser.copyCommand->isEnabled());
    }

    void driveNotReadyLocksTheListsUntilAnotherDrive() {
        AppFixture f;
        startIn(f, {"a.bmp"});
        const QString floppy = f.makeFolder("floppy");
        // A folder is registered as a volume named "A:" and marked not ready.
        f.services.volumes->addVolume(floppy, "A:", 2);
        f.services.volumes->setReady(floppy, false);
        select(f, {0});
        f.app().folderChooser().open(FolderChooser::Mode::Move);
        Form3& chooser = f.app().form3();

        // Choosing the unready drive shows one Warning box, answered here in advance.
        f.services.dialogs->expectMessage("ドライブが準備されていません", MsgResult::Ok);
        chooser.drive1->setDrive(floppy);
        QVERIFY(f.services.dialogs->allConsumed());
        const DialogCall box = f.services.dialogs->calls().last();
        QCOMPARE(box.text, QString("このドライブはデバイスの準備がされていません。\r\n"
                                   "別のドライブを選択して下さい。"));
        QCOMPARE(box.icon, MsgIcon::Warning);
        // The move button and both lists are locked. Only drive1 remains enabled, so that another
        // drive can be picked.
        for (QWidget* w :
             {static_cast<QWidget*>(chooser.idouCommand), static_cast<QWidget*>(chooser.dir1),
              static_cast<QWidget*>(chooser.file1)})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(chooser.drive1->isEnabled());

        // Choosing the root drive unlocks the lists and the move button, and moves dir1 to "/".
        chooser.drive1->setDrive("/");
        QCOMPARE(chooser.dir1->path(), QString("/"));
        QVERIFY(chooser.dir1->isEnabled());
        QVERIFY(chooser.file1->isEnabled());
        QVERIFY(chooser.idouCommand->isEnabled());
        // Across the whole test the warning was shown exactly once.
        QCOMPARE(f.services.dialogs->calls().size(), 1);  // said once
    }

    // ---- copy ---------------------------------------------------------------------------

    void copyIntoAnEmptyFolderAsksNothing() {
        AppFixture f;
        const QString src = startIn(f, {"a.bmp", "b.bmp", "c.bmp", "d.bmp"});
        const QString dst = f.makeFolder("dst");
        // Rows 0, 1 and 3 select a, b and d. Only those three are copied, and c.bmp stays behind.
        select(f, {0, 1, 3});
        Form3& chooser = openChooser(f, true, dst);
        chooser.copyCommand->click();

        QCOMPARE(QDir(dst).entryList(QDir::Files), (QStringList{"a.bmp", "b.bmp", "d.bmp"}));
        for (const char* name : {"a.bmp", "b.bmp", "d.bmp"})
            QCOMPARE(contents(dst + name), contents(src + name));
        QCOMPARE(QDir(src).entryList(QDir::Files).size(), 4);
        // With no name clash, no box is shown and no line is spoken.
        QVERIFY(f.services.dialogs->calls().isEmpty());
        QCOMPARE(f.spoken(), kCopyLine);
        QVERIFY(mainUnlocked(f));
        QCOMPARE(f.find<FileList>("File1")->selectedCount(), 3);  // the list was not re-read
    }

    // Each row holds whether the target is read-only, the answers queued in order, and whether the
    // target ends up replaced. A read-only target adds a second question after the first Yes.
    void copyOverAnExistingFile_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QList<MsgResult>>("answers");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("no") << false << QList<MsgResult>{MsgResult::No} << false;
        QTest::newRow("yes") << false << QList<MsgResult>{MsgResult::Yes} << true;
        QTest::newRow("read-only, yes, no")
            << true << QList<MsgResult>{MsgResult::Yes, MsgResult::No} << false;
        QTest::newRow("read-only, yes, yes")
            << true << QList<MsgResult>{MsgResult::Yes, MsgResult::Yes} << true;
    }

    void copyOverAnExistingFile() {
        QFETCH(bool, readOnly);
        QFETCH(QList<MsgResult>, answers);
        QFETCH(bool, replaced);
        AppFixture f;
        const QString src = startIn(f, {"a.bmp", "b.bmp"});
        const QString dst = f.makeFolder("dst");
        // A target with the same name and known bytes, so replacement can be seen.
        f.writeFile("dst/a.bmp", "old");
        if (readOnly) QVERIFY(files::setAttributes(dst + "a.bmp", files::AttrReadOnly));
        select(f, {0, 1});
        Form3& chooser = openChooser(f, true, dst);
        for (MsgResult answer : answers)
            f.services.dialogs->expectMessage("ファイルのコピー", answer);
        chooser.copyCommand->click();

        QVERIFY(f.services.dialogs->allConsumed());
        const QList<DialogCall> boxes = f.services.dialogs->messages();
        QCOMPARE(boxes[0].text,
                 QString("コピー先のフォルダに、同じファイル名前のファイルが存在します。"
                         "\r\na.bmp に、上書きしますか？"));
        // The overwrite question offers Yes and No.
        QCOMPARE(boxes[0].buttons, MsgButtons::YesNo);
        if (boxes.size() > 1)
            QCOMPARE(boxes[1].text, QString("コピー先の、a.bmp は、\r\n"
                                            "読み取り専用ファイルです。　上書きしますか？"));
        QCOMPARE(contents(dst + "a.bmp"), replaced ? contents(src + "a.bmp") : QByteArray("old"));
        // The read-only bit remains only when the old file was kept. A replacing copy does not
        // carry it over.
        QCOMPARE(isReadOnly(dst + "a.bmp"), readOnly && !replaced);
        QCOMPARE(contents(dst + "b.bmp"), contents(src + "b.bmp"));  // the next entry is copied
        QVERIFY(mainUnlocked(f));
    }

    void copyOfAVanishedFileWarnsAndGoesOn() {
        AppFixture f;
        const QString src = startIn(f, {"a.bmp", "b.bmp"});
        const QString dst = f.makeFolder("dst");
        f.writeFile("dst/a.bmp", "old");
        select(f, {0, 1});
        Form3& chooser = openChooser(f, true, dst);
        // The source is removed after the chooser opened, so the copy finds it gone only once the
        // overwrite question is answered Yes.
        QVERIFY(QFile::remove(src + "a.bmp"));
        f.services.dialogs->expectMessage("ファイルのコピー", MsgResult::Yes);
        // The second box is the missing-source error, answered Ok.
        f.services.dialogs->expectMessage("エラー : ファイルのコピー", MsgResult::Ok);
        chooser.copyCommand->click();

        QVERIFY(f.services.dialogs->allConsumed());
        QCOMPARE(f.services.dialogs->messages().last().text,
                 QString("コピーするファイルが見つかりません！"));
        QCOMPARE(contents(dst + "a.bmp"), QByteArray("old"));  // the old file is kept
        QCOMPARE(contents(dst + "b.bmp"), contents(src + "b.bmp"));
        QVERIFY(!f.services.process->exited());
        // The copy goes on to b.bmp, the process keeps running, and the main form is unlocked.
        QVERIFY(mainUnlocked(f));
    }

    // ---- move ---------------------------------------------------------------------------

    void moveOfAReadOnlyFileStaysReadOnly() {
        AppFixture f;
        const QString src = startIn(f, {"a.bmp", "b.bmp"});
        const QString dst = f.makeFolder("dst");
        const QByteArray bytes = contents(src + "a.bmp");
        // The source, not the target, is read-only, which makes the move ask once before moving
        // it.
        QVERIFY(files::setAttributes(src + "a.bmp", files::AttrReadOnly));
        select(f, {0});
        Form3& chooser = openChooser(f, false, dst);
        f.services.dialogs->expectMessage("ファイルの移動", MsgResult::Yes);
        chooser.idouCommand->click();

        QVERIFY(f.services.dialogs->allConsumed());
        QCOMPARE(f.services.dialogs->messages()[0].text,
                 QString("a.bmp は、読み取り専用ファイルです。\r\n移動しますか？"));
        QVERIFY(!QFile::exists(src + "a.bmp"));
        QCOMPARE(contents(dst + "a.bmp"), bytes);
        // The moved file stays read-only at its new place.
        QVERIFY(isReadOnly(dst + "a.bmp"));
        // The list is re-read after the move and holds only the file left behind.
        QCOMPARE(entries(f), QStringList{"b.bmp"});
        QVERIFY(mainUnlocked(f));
        QCOMPARE(f.find<QLabel>("Label11")->text(), QString("1"));  // kept until the next click
    }

    // The same rows as the copy test, with the move's question texts. A read-only target needs a
    // second Yes to be replaced.
    void moveOverExistingFiles_data() {
        QTest::addColumn<bool>("targetReadOnly");
        QTest::addColumn<QList<MsgResult>>("answers");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("no") << false << QList<MsgResult>{MsgResult::No} << false;
        QTest::newRow("yes") << false << QList<MsgResult>{MsgResult::Yes} << true;
        QTest::newRow("read-only, no")
            << true << QList<MsgResult>{MsgResult::Yes, MsgResult::No} << false;
        QTest::newRow("read-only, yes")
            << true << QList<MsgResult>{MsgResult::Yes, MsgResult::Yes} << true;
    }

    void moveOverExistingFiles() {
        QFETCH(bool, targetReadOnly);
        QFETCH(QList<MsgResult>, answers);
        QFETCH(bool, replaced);
        AppFixture f;
        const QString src = startIn(f, {"a.bmp"});
        const QString dst = f.makeFolder("dst");
        const QByteArray bytes = contents(src + "a.bmp");
        f.writeFile("dst/a.bmp", "old");
        if (targetReadOnly) QVERIFY(files::setAttributes(dst + "a.bmp", files::AttrReadOnly));
        select(f, {0});
        Form3& chooser = openChooser(f, false, dst);
        for (MsgResult answer : answers)
            f.services.dialogs->expectMessage("ファイルの移動", answer);
        chooser.idouCommand->click();

        QVERIFY(f.services.dialogs->allConsumed());
        const QList<DialogCall> boxes = f.services.dialogs->messages();
        QCOMPARE(boxes[0].text,
                 QString("移動先には、既に a.bmp が存在します。\r\n上書きしますか？"));
        if (boxes.size() > 1)
            QCOMPARE(
                boxes[1].text,
                QString("移動先の a.bmp は、\r\n読み取り専用ファイルです。　上書きしますか？"));
        QCOMPARE(contents(dst + "a.bmp"), replaced ? bytes : QByteArray("old"));
        // The source remains only when the move was declined.
        QCOMPARE(QFile::exists(src + "a.bmp"), !replaced);
        // The replaced file's read-only bit is not carried over.
        QCOMPARE(isReadOnly(dst + "a.bmp"), targetReadOnly && !replaced);
    }

    void moveWithAVanishedSourceWarnsAndGoesOn() {
        AppFixture f;
        const QString src = startIn(f, {"a.bmp", "b.bmp"});
        const QString dst = f.makeFolder("dst");
        select(f, {0, 1});
        Form3& chooser = openChooser(f, false, dst);
        // a.bmp disappears before the move. Its single warning box is answered Ok, and b.bmp is
        // still moved.
        QVERIFY(QFile::remove(src + "a.bmp"));
        f.services.dialogs->expectMessage("ファイルの移動", MsgResult::Ok);
        chooser.idouCommand->click();

        QVERIFY(f.services.dialogs->allConsumed());
        const DialogCall box = f.services.dialogs->messages()[0];
        QCOMPARE(box.icon, MsgIcon::Warning);
        QCOMPARE(box.text, QString("a.bmp が、見つかりません。\r\n"
                                   "他のアプリケーションで削除、又は移動された可能性があります。"));
        QVERIFY(QFile::exists(dst + "b.bmp"));
        QVERIFY(!QFile::exists(dst + "a.bmp"));
        QVERIFY(mainUnlocked(f));
    }

    void moveOfEveryEntryLeavesNoPicture() {
        AppFixture f;
        startIn(f, {"a.bmp", "b.bmp"});
        const QString dst = f.makeFolder("dst");
        // Command24(0) is enabled first so the test can see the move disable it.
        f.find("Command24(0)")->setEnabled(true);
        select(f, {0, 1});
        QVERIFY(f.app().pictureView().pictureLoaded());
        Form3& chooser = openChooser(f, false, dst);
        chooser.idouCommand->click();

        // With every entry moved, the list is empty and the count label reads 0. The picture is
        // unloaded, Label3 shows a placeholder starting with "--", and the six buttons are
        // disabled.
        QCOMPARE(QDir(dst).entryList(QDir::Files), (QStringList{"a.bmp", "b.bmp"}));
        QCOMPARE(f.find<FileList>("File1")->count(), 0);
        QCOMPARE(f.find<QLabel>("Label11")->text(), QString("0"));
        QVERIFY(!f.app().pictureView().pictureLoaded());
        QVERIFY(f.find<QLabel>("Label3")->text().startsWith("--"));
        for (const char* name :
             {"Command2", "Command3", "Command4", "Command6", "Command9", "Command24(0)"})
            QVERIFY2(!f.find(name)->isEnabled(), name);
        QCOMPARE(f.spoken(), kMoveLine);
        QVERIFY(mainUnlocked(f));
    }

    // ---- delete -------------------------------------------------------------------------

    void deleteAsksThenDeletesTheSelection() {
        AppFixture f;
        const QString src = startIn(f, {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"});
        // Of the five files, c.bmp is read-only and d.bmp will have vanished. Only b.bmp can be
        // deleted without a box.
        QVERIFY(files::setAttributes(src + "c.bmp", files::AttrReadOnly));
        select(f, {1, 2, 3});
        QVERIFY(QFile::remove(src + "d.bmp"));  // gone behind the program's back
        SpeechLog log(f.app());

        // The question counts the three selected entries and sets questionCode 1. Command6 stays
        // disabled until it is answered.
        f.find<QAbstractButton>("Command6")->click();
        QCOMPARE(log.lines(),
                 QStringList{"*08選択されている、3個のファイルを*Re*03全て削除しちゃうの？"});
        QCOMPARE(f.form().state().questionCode, 1);
        QVERIFY(!f.find("Command6")->isEnabled());

        // Boxes come in selection order: No keeps the read-only c.bmp, and Ok closes the report
        // about the vanished d.bmp.
        f.services.dialogs->expectMessage("ファイルの削除", MsgResult::No);
        f.services.dialogs->expectMessage("上書きの失敗", MsgResult::Ok);
        QTest::mouseClick(f.find<QLabel>("Label2(0)"), Qt::LeftButton);

        QVERIFY(f.services.dialogs->allConsumed());
        const QList<DialogCall> boxes = f.services.dialogs->messages();
        QCOMPARE(boxes[0].text, QString("c.bmp は、読み取り専用ファイルです。\r\n削除しますか？"));
        QCOMPARE(boxes[1].icon, MsgIcon::Information);
        QCOMPARE(boxes[1].text,
                 QString("削除するファイル d.bmpに、アクセスできません。\r\n"
                         "別のアプリケーションで削除、または移動された可能せいがあります。"));
        // Only b.bmp was deleted.
        QCOMPARE(QDir(src).entryList(QDir::Files), (QStringList{"a.bmp", "c.bmp", "e.bmp"}));
        QCOMPARE(log.lines().last(), kDeletedLine);
        // Re-read, and the first selected position selected again (now c.bmp).
        QCOMPARE(entries(f), (QStringList{"a.bmp", "c.bmp", "e.bmp"}));
        auto* list = f.find<FileList>("File1");
        // Position 1 is selected again after the re-read, and that position now holds c.bmp. The
        // list also receives the focus.
        QCOMPARE(list->selectedEntries(), QStringList{"c.bmp"});
        QVERIFY(f.find("Command6")->isEnabled());
        QCOMPARE(f.form().focusWidget(), list);
    }

    void deleteOfAReadOnlyFileAnsweredYes() {
        AppFixture f;
        const QString src = startIn(f, {"a.bmp"});
        QVERIFY(files::setAttributes(src + "a.bmp", files::AttrReadOnly));
        select(f, {0});
        f.find<QAbstractButton>("Command6")->click();
        f.services.dialogs->expectMessage("ファイルの削除", MsgResult::Yes);
        QTest::mouseClick(f.find<QLabel>("Label2(0)"), Qt::LeftButton);
        QVERIFY(f.services.dialogs->allConsumed());
        // Answering Yes to the read-only box deletes the file, and the program runs on.
        QVERIFY(QDir(src).entryList(QDir::Files).isEmpty());
        QVERIFY(!f.services.process->exited());
    }

    // ---- rename -------------------------------------------------------------------------

    void renameMakesTheNewName_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("listed");  // whether the picture patterns still list it
        // As the rows show, the old extension is appended unless the answer already ends with its
        // letters in any case, with or without a dot. So "photojpg" is kept as is, and "x.jpg" for
        // a .jpeg becomes "x.jpg.jpeg".
        QTest::newRow("extension added") << "IMG.jpg"
                                         << "photo"
                                         << "photo.jpg" << true;
        QTest::newRow("typed extension") << "IMG.jpg"
                                         << "photo.JPG"
                                         << "photo.JPG" << true;
        QTest::newRow("short answer") << "IMG.jpg"
                                      << "abc"
                                      << "abc.jpg" << true;
        QTest::newRow("other extension") << "IMG.jpeg"
                                         << "x.jpg"
                                         << "x.jpg.jpeg" << true;
        QTest::newRow("no dot") << "IMG.jpg"
                                << "photojpg"
                                << "photojpg" << false;
    }

    void renameMakesTheNewName() {
        QFETCH(QString, file);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        QFETCH(bool, listed);
        AppFixture f;
        const QString src = startIn(f, {"0.bmp", file});
        const QByteArray bytes = contents(src + file);
        select(f, {1});
        SpeechLog log(f.app());
        f.services.dialogs->expectInput("ファイル名の変更", answer);
        f.find<QAbstractButton>("Command9")->click();

        QVERIFY(f.services.dialogs->allConsumed());
        const DialogCall box = f.services.dialogs->calls()[0];
        QCOMPARE(box.text, "新しい名前を入力してね。\r\n" + file + " -> ???." +
                               file.mid(file.lastIndexOf('.') + 1));
        QCOMPARE(box.initial, file);
        QCOMPARE(contents(src + expected), bytes);
        QVERIFY(!QFile::exists(src + file));
        // The line stays: the reselection loads the entry at the old position silently.
        QCOMPARE(log.lines(), QStringList{"*01" + file + "を、*Re" + expected +
                                          "*Reっていう名前に、変更したよ。*16"});
        // Re-read, and the old position selected again when the list still reaches it.
        const QStringList expectedEntries =
            listed ? QStringList{"0.bmp", expected} : QStringList{"0.bmp"};
        QCOMPARE(entries(f), expectedEntries);
        QCOMPARE(f.find<FileList>("File1")->selectedEntries(),
                 listed ? QStringList{expected} : QStringList{});
        // sayLoaded is set, so the reselection in the line above loads without speaking.
        QVERIFY(f.form().state().sayLoaded);
    }

    void renameRefusesBadNamesAndAsksAboutExisting() {
        AppFixture f;
        const QString src = startIn(f, {"IMG.jpg", "taken.jpg"});
        select(f, {0});
        SpeechLog log(f.app());
        FakeDialogs& dialogs = *f.services.dialogs;
        // Nine dialogs in all. A forbidden character, a slash and a name containing NUL are each
        // refused with a Critical box. The clash with taken.jpg is answered Yes, which means "pick
        // another name". "good" finally becomes good.jpg.
        dialogs.expectInput("ファイル名の変更", "a?b");
        dialogs.expectMessage("名前の変更", MsgResult::Ok);
        dialogs.expectInput("ファイル名の変更", "dir/x");
        dialogs.expectMessage("名前の変更", MsgResult::Ok);
        dialogs.expectInput("ファイル名の変更", "taken");
        dialogs.expectMessage("ファイル名の変更失敗", MsgResult::Yes);
        dialogs.expectInput("ファイル名の変更", QString("nul") + QChar(0));
        dialogs.expectMessage("名前の変更", MsgResult::Ok);
        dialogs.expectInput("ファイル名の変更", "good");
        f.find<QAbstractButton>("Command9")->click();

        QVERIFY(dialogs.allConsumed());
        const QList<DialogCall> calls = dialogs.calls();
        QCOMPARE(calls[1].icon, MsgIcon::Critical);
        QCOMPARE(calls[1].text, QString("ファイル名には次の文字は使えません。\r\n"
                                        "　　　　　\\ / : , ; * ? \" < > |"));
        QCOMPARE(calls[2].initial, QString("a?b"));  // the refused answer is offered again
        QCOMPARE(calls[4].initial, QString("dir/x"));
        QCOMPARE(calls[5].text, QString("既に taken.jpg と言うファイルが存在しています。\r\n"
                                        "別のファイル名を指定しますか？"));
        QCOMPARE(calls[6].initial, QString("dir/x"));  // the same default as last time
        QCOMPARE(QDir(src).entryList(QDir::Files), (QStringList{"good.jpg", "taken.jpg"}));
        // Refusals and the clash speak nothing; only the final rename line is logged.
        QCOMPARE(log.lines().size(), 1);
    }

    // An empty answer cancels and re-reads the list. An existing name answered No cancels without
    // a re-read.
    void renameCancelled_data() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("reRead");
        QTest::newRow("empty answer") << false << true;
        QTest::newRow("existing name, no") << true << false;
    }

    void renameCancelled() {
        QFETCH(bool, existing);
        QFETCH(bool, reRead);
        AppFixture f;
        const QString src = startIn(f, {"a.jpg", "b.jpg", "c.jpg"});
        select(f, {0, 2});
        SpeechLog log(f.app());
        f.services.dialogs->expectInput("ファイル名の変更", existing ? "b" : "");
        if (existing) f.services.dialogs->expectMessage("ファイル名の変更失敗", MsgResult::No);
        f.find<QAbstractButton>("Command9")->click();

        QVERIFY(f.services.dialogs->allConsumed());
        QCOMPARE(log.lines(), QStringList{kRenameCancelled});
        QCOMPARE(QDir(src).entryList(QDir::Files), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
        // A re-read drops the selection and selects the old position (2) alone.
        QCOMPARE(f.find<FileList>("File1")->selectedCount(), reRead ? 1 : 2);
        QVERIFY(f.form().state().sayLoaded);
    }

    void renameTakesTheFileOnShowAndFollowsIt() {
        AppFixture f;
        const QString src = startIn(f, {"a.jpg", "b.jpg", "c.jpg"});
        select(f, {0});
        auto* list = f.find<FileList>("File1");
        list->setCurrentIndex(2);  // the focus moved on (Ctrl+Down) without showing c.jpg
        f.services.dialogs->expectInput("ファイル名の変更", "z");
        // The rename takes a.jpg, the file on show, not c.jpg where the focus is.
        f.find<QAbstractButton>("Command9")->click();

        QVERIFY(f.services.dialogs->allConsumed());
        QCOMPARE(f.services.dialogs->calls()[0].initial, QString("a.jpg"));
        QCOMPARE(QDir(src).entryList(QDir::Files), (QStringList{"b.jpg", "c.jpg", "z.jpg"}));
        // The renamed file is selected and on show, not the entry that took its old place.
        QCOMPARE(list->selectedEntries(), QStringList{"z.jpg"});
        // After the re-read, z.jpg is both selected and the file on show.
        QCOMPARE(f.form().state().currentFile, QString("z.jpg"));
    }

    void renameOfAVanishedFile() {
        AppFixture f;
        const QString src = startIn(f, {"a.jpg", "b.jpg"});
        select(f, {0});
        QVERIFY(QFile::remove(src + "a.jpg"));
        SpeechLog log(f.app());
        f.services.dialogs->expectInput("ファイル名の変更", "new");
        f.find<QAbstractButton>("Command9")->click();

        // A rename of a file that has gone only speaks this line. The list is re-read and the
        // process keeps running.
        QCOMPARE(log.lines(), QStringList{"*03名前を変更しようとしたファイルが見つからなくて、"
                                          "*Re名前変更ができないよ…。"});
        QCOMPARE(entries(f), QStringList{"b.jpg"});
        QVERIFY(!f.services.process->exited());
    }
};

QTEST_MAIN(FileOpsTest)
#include "fileops_test.moc"
