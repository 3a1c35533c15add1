// Drag and drop on the whole program: a dropped folder is opened, dropped files raise the drop
// menu, whose entries open their folder or copy or move them into the current folder.

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

#include <unistd.h>

#include "app_fixture.h"
#include "platform/files.h"
#include "speech_log.h"
#include "test_pictures.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"

using namespace mofu;

namespace {

// Sends drag and drop events to the main window's controls through the fixture. Each test starts
// in "pics", which holds here.bmp, with "src" beside it. It sends a drag enter and then a drop to
// a named control, and picks a drop menu entry by triggering its action. Results are checked on
// disk byte for byte, in the file list's entries, in the spoken line and in the recorded dialogs.
// Message boxes a case expects are queued before the drop, and allConsumed confirms that each one
// was shown.
const QString kOverwrite = QStringLiteral("上書きの確認");

// Sends a drop of `paths` to the control named `target`; returns whether it was taken.
bool dropOn(AppFixture& f, const QString& target, const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    QMimeData data;
    data.setUrls(urls);
    QWidget* widget = f.find<QWidget>(target);
    // The drop goes to the control that took the drag when it entered.
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDropEvent event(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    QCoreApplication::processEvents();  // the menu comes up once the drop is over
    // Tells whether the control took the drop; noDropWhileAQuestionIsOpen needs this to be false.
    return event.isAccepted();
}

QMenu* dropMenu(AppFixture& f) {
    return f.find<QMenu>("DragAndDrop");
}

// Chooses an entry of the drop menu as a click on it would, closing the menu.
void choose(AppFixture& f, const QString& entry) {
    QMenu* menu = dropMenu(f);
    // Fails at once when the menu is not up, because triggering an action works even on a hidden
    // menu and would hide the fault.
    if (!menu->isVisible()) failRunningTest("the drop menu is not up");
    f.find<QAction>(entry)->trigger();
    // Hides the menu as a real click would, so that later checks see it closed.
    menu->hide();
}

QByteArray contents(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives empty bytes, which never equal a written picture.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A picture file of its own colour, so copies can be told apart; returns its bytes.
QByteArray picture(AppFixture& f, const QString& name, int hue) {
    // The width is 3 + hue % 5, but every hue used here is a multiple of 5, so all pictures are 3
    // by 3 and only the colour tells them apart, for example hue 120 against 300 for here.bmp.
    const QByteArray bytes = pictureBytes(QSize(3 + hue % 5, 3), QColor::fromHsv(hue, 200, 200));
    f.writeFile(name, bytes);
    return bytes;
}

// The program started in "pics" (holding `here.bmp`), with "src" beside it.
struct Setup {
    QString pics;
    QString src;
};

Setup startInPics(AppFixture& f) {
    f.writeDefaultSettings();
    // Folder paths end in a separator, so file names are joined straight onto them.
    Setup s{f.makeFolder("pics"), f.makeFolder("src")};
    picture(f, "pics/here.bmp", 300);
    f.start(s.pics);
    return s;
}

// Entries in list order, which the tests expect sorted by name.
QStringList entries(AppFixture& f) {
    auto* list = f.find<FileList>("File1");
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->entry(i);
    return names;
}

// The spoken line after a folder is opened, with the same path as Text1 shows.
QString folderLine(const QString& folder) {
    return "*10" + folder + "*Re*01ってフォルダを読み込んだよ。";
}

}  // namespace

class DropTest : public QObject {
    Q_OBJECT

private slots:
    // Each target gets its own folder, dropped without its trailing separator (chopped(1)). Text1
    // still shows the path with the separator, and a folder drop raises no menu.
    void aDroppedFolderIsOpenedOnEveryTarget() {
        AppFixture f;
        startInPics(f);
        for (const QString target : {"Picture1", "Picture5", "Label7"}) {
            const QString folder = f.makeFolder("dir of " + target);
            picture(f, "dir of " + target + "/in.bmp", 10);
            QVERIFY(dropOn(f, target, {folder.chopped(1)}));
            QCOMPARE(f.find<QLineEdit>("Text1")->text(), folder);
            QCOMPARE(entries(f), QStringList{"in.bmp"});
            QCOMPARE(f.spoken(), folderLine(folder));
            QVERIFY(!dropMenu(f)->isVisible());
        }
    }

    // With a file between two folders, the later folder is opened and the file brings no menu.
    void theLaterOfTwoFoldersWinsAndFilesAreIgnored() {
        AppFixture f;
        const Setup s = startInPics(f);
        const QString first = f.makeFolder("first");
        const QString second = f.makeFolder("second");
        picture(f, "src/a.bmp", 20);
        QVERIFY(dropOn(f, "Picture5", {first, s.src + "a.bmp", second}));
        QCOMPARE(f.find<QLineEdit>("Text1")->text(), second);
        QCOMPARE(f.spoken(), folderLine(second));
        QVERIFY(!dropMenu(f)->isVisible());
    }

    // One missing path among those dropped stops the whole drop: the folder listed after it is not
    // opened, and the current folder stays.
    void aMissingPathStopsTheDrop() {
        AppFixture f;
        const Setup s = startInPics(f);
        picture(f, "src/a.bmp", 20);
        dropOn(f, "Picture5", {s.src + "a.bmp", s.src + "gone.bmp", f.makeFolder("other")});
        QCOMPARE(f.spoken(), QString("*06…ドロップされたパスが見つからないよ…。*03"));
        QCOMPARE(f.find<QLineEdit>("Text1")->text(), s.pics);
        QVERIFY(!dropMenu(f)->isVisible());
    }

    // Pressing the wallpaper button with entry 0 selected leaves a question open, so the drop must
    // be refused.
    void noDropWhileAQuestionIsOpen() {
        AppFixture f;
        const Setup s = startInPics(f);
        clickEntry(f.find<FileList>("File1"), 0);
        f.find<QAbstractButton>("Command13")->click();  // the wallpaper question locks
        QVERIFY(!dropOn(f, "Picture5", {f.makeFolder("other")}));
        QCOMPARE(f.find<QLineEdit>("Text1")->text(), s.pics);
    }

    // The files are dropped out of name order (c, a, b) with hues 0, 60 and 120. After Copy, each
    // copy in pics holds its own source's bytes, the sources stay, the list is re-read in sorted
    // order, and no dialog appears.
    void copyOfThreeDroppedPictures() {
        AppFixture f;
        const Setup s = startInPics(f);
        QList<QByteArray> bytes;
        const QStringList names = {"c.bmp", "a.bmp", "b.bmp"};
        QStringList paths;
        for (int i = 0; i < names.size(); ++i) {
            bytes << picture(f, "src/" + names[i], 60 * i);
            paths << s.src + names[i];
        }
        SpeechLog log(f.app());

        QVERIFY(dropOn(f, "Picture1", paths));
        QVERIFY(dropMenu(f)->isVisible());
        QVERIFY(log.lines().isEmpty());  // the menu comes without a word
        // The open-folder entry carries the first dropped path as its data.
        QCOMPARE(f.find<QAction>("M2_FileLoad")->data().toString(), paths[0]);

        choose(f, "M2_Copy");
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(contents(s.pics + names[i]), bytes[i]);
            QCOMPARE(contents(paths[i]), bytes[i]);
        }
        QCOMPARE(entries(f), QStringList({"a.bmp", "b.bmp", "c.bmp", "here.bmp"}));
        QCOMPARE(f.spoken(), "*01ドロップされたファイルは、*Re" + s.pics + "にコピーされたよ。*16");
        QVERIFY(f.services.dialogs->calls().isEmpty());
    }

    // Opening the folder of the dropped files shows src with nothing selected, and the mascot says
    // nothing.
    void openTheFolderOfTheDroppedFiles() {
        AppFixture f;
        const Setup s = startInPics(f);
        picture(f, "src/a.bmp", 20);
        picture(f, "src/b.bmp", 40);
        SpeechLog log(f.app());
        dropOn(f, "Label7", {s.src + "b.bmp", s.src + "a.bmp"});
        choose(f, "M2_FileLoad");
        QCOMPARE(f.find<QLineEdit>("Text1")->text(), s.src);
        QCOMPARE(entries(f), QStringList({"a.bmp", "b.bmp"}));
        QVERIFY(f.find<FileList>("File1")->selectedEntries().isEmpty());
        QVERIFY(log.lines().isEmpty());
    }

    // Moving a read-only file asks first; after Yes, the file is copied and the source stays, as
    // both byte checks show.
    void moveOfAReadOnlyFileCopiesItWhenAgreed() {
        AppFixture f;
        const Setup s = startInPics(f);
        const QByteArray bytes = picture(f, "src/ro.bmp", 90);
        QVERIFY(files::setAttributes(s.src + "ro.bmp", files::AttrReadOnly).ok());
        f.services.dialogs->expectMessage("ファイルの移動", MsgResult::Yes);

        dropOn(f, "Picture5", {s.src + "ro.bmp"});
        choose(f, "M2_Idou");
        QVERIFY(f.services.dialogs->allConsumed());
        QCOMPARE(contents(s.pics + "ro.bmp"), bytes);
        QCOMPARE(contents(s.src + "ro.bmp"), bytes);
        QCOMPARE(f.spoken(), "*01ドロップされたファイルは、*Re" + s.pics + "に移動されたよ。*16");
    }

    // Each case moves src/here.bmp onto the existing pics/here.bmp in a fresh fixture. No keeps
    // both files. Yes replaces the target and removes the source. A read-only target ends in a
    // move error box even after Yes, and changes nothing.
    void moveOntoExistingNames() {
        struct Case {
            const char* what;
            bool targetReadOnly;
            QList<std::pair<QString, MsgResult>> boxes;
            bool replaced;
        };
        const Case cases[] = {
            {"answered No", false, {{kOverwrite, MsgResult::No}}, false},
            {"answered Yes", false, {{kOverwrite, MsgResult::Yes}}, true},
            {"read-only target",
             true,
             {{kOverwrite, MsgResult::Yes}, {"Ｄ＆Ｄによるファイルの移動", MsgResult::Ok}},
             false},
        };
        for (const Case& c : cases) {
            AppFixture f;
            const Setup s = startInPics(f);
            const QByteArray dropped = picture(f, "src/here.bmp", 120);
            const QByteArray existing = contents(s.pics + "here.bmp");
            if (c.targetReadOnly)
                QVERIFY(files::setAttributes(s.pics + "here.bmp", files::AttrReadOnly).ok());
            for (const auto& [title, answer] : c.boxes)
                f.services.dialogs->expectMessage(title, answer);

            dropOn(f, "Picture5", {s.src + "here.bmp"});
            choose(f, "M2_Idou");
            QVERIFY2(f.services.dialogs->allConsumed(), c.what);
            QVERIFY2(f.services.dialogs->failures() == 0, c.what);
            // In every case the first recorded message is the overwrite question, a yes/no box
            // with no icon.
            const DialogCall question = f.services.dialogs->messages().first();
            QCOMPARE(question.text,
                     QString("移動しようとしているパスには、\r\n既に、here.bmpというフ"
                             "ァイルが存在します。\r\n上書きしますか？"));
            QCOMPARE(question.buttons, MsgButtons::YesNo);
            QCOMPARE(question.icon, MsgIcon::None);
            QCOMPARE(contents(s.pics + "here.bmp"), c.replaced ? dropped : existing);
            QCOMPARE(QFile::exists(s.src + "here.bmp"), !c.replaced);
            // When nothing was replaced, the source must still hold the dropped bytes.
            if (!c.replaced) QCOMPARE(contents(s.src + "here.bmp"), dropped);
        }
    }

    void aPlainMoveTakesTheFileAway() {
        AppFixture f;
        const Setup s = startInPics(f);
        const QByteArray bytes = picture(f, "src/new.bmp", 200);
        dropOn(f, "Picture1", {s.src + "new.bmp"});
        choose(f, "M2_Idou");
        QCOMPARE(contents(s.pics + "new.bmp"), bytes);
        QVERIFY(!QFile::exists(s.src + "new.bmp"));
        QCOMPARE(entries(f), QStringList({"here.bmp", "new.bmp"}));
    }

    void aFileDroppedOnItsOwnFolderSurvives() {
        struct Case {
            const char* entry;
            const char* title;
        };
        const Case cases[] = {
            {"M2_Copy", "Ｄ＆Ｄによるファイルのコピー"},
            {"M2_Idou", "Ｄ＆Ｄによるファイルの移動"},
        };
        // Dropping pics/here.bmp back onto pics, with Copy or with Move, shows an error box titled
        // for that action. The file keeps its bytes, the program does not exit, and the list stays
        // the same.
        for (const Case& c : cases) {
            AppFixture f;
            const Setup s = startInPics(f);
            const QByteArray bytes = contents(s.pics + "here.bmp");
            f.services.dialogs->expectMessage(c.title, MsgResult::Ok);
            dropOn(f, "Picture5", {s.pics + "here.bmp"});
            choose(f, c.entry);
            QVERIFY2(f.services.dialogs->allConsumed(), c.entry);
            QCOMPARE(contents(s.pics + "here.bmp"), bytes);
            QVERIFY(!f.services.process->exited());
            QCOMPARE(entries(f), QStringList{"here.bmp"});
        }
    }

    // A link here is replaced as an entry, never written through; a second name of the dropped
    // file (a hard link) is the file itself: left be, with the box that says so.
    void linksAndSecondNamesHere() {
        struct Case {
            const char* entry;
            const char* title;
            bool move;
        };
        const Case cases[] = {
            {"M2_Copy", "Ｄ＆Ｄによるファイルのコピー", false},
            {"M2_Idou", "Ｄ＆Ｄによるファイルの移動", true},
        };
        for (const Case& c : cases) {
            AppFixture f;
            const Setup s = startInPics(f);
            // other.bmp lies outside pics and is read-only, and pics/linked.bmp is a symbolic link
            // to it made by QFile::link. Replacing the link must leave other.bmp's bytes and
            // read-only flag untouched.
            const QByteArray other = picture(f, "other.bmp", 10);
            QVERIFY(files::setAttributes(f.path("other.bmp"), files::AttrReadOnly).ok());
            QVERIFY(QFile::link(f.path("other.bmp"), s.pics + "linked.bmp"));
            const QByteArray dropped = picture(f, "src/linked.bmp", 60);
            const QByteArray second = picture(f, "src/second.bmp", 150);
            // ::link makes pics/second.bmp a hard link, so it and src/second.bmp are one file.
            QVERIFY(::link(QFile::encodeName(s.src + "second.bmp").constData(),
                           QFile::encodeName(s.pics + "second.bmp").constData()) == 0);
            // The overwrite question for linked.bmp comes first, then the box about second.bmp.
            f.services.dialogs->expectMessage(kOverwrite, MsgResult::Yes);
            f.services.dialogs->expectMessage(c.title, MsgResult::Ok);

            dropOn(f, "Picture5", {s.src + "linked.bmp", s.src + "second.bmp"});
            choose(f, c.entry);
            QVERIFY2(f.services.dialogs->allConsumed(), c.entry);
            QVERIFY(!f.services.process->exited());
            // The link itself is gone, replaced by a regular file holding the dropped bytes.
            QVERIFY(!files::isLink(s.pics + "linked.bmp"));
            QCOMPARE(contents(s.pics + "linked.bmp"), dropped);
            QCOMPARE(contents(f.path("other.bmp")), other);
            QVERIFY(files::attributes(f.path("other.bmp")) & files::AttrReadOnly);
            QCOMPARE(QFile::exists(s.src + "linked.bmp"), !c.move);
            // Both names of second.bmp still hold its bytes, whether Copy or Move was chosen.
            QCOMPARE(contents(s.src + "second.bmp"), second);
            QCOMPARE(contents(s.pics + "second.bmp"), second);
        }
    }
};

QTEST_MAIN(DropTest)
#include "drop_test.moc"
