// Links and second names on the whole program: a link in the way is replaced as the entry it is
// and never written through; a destination that already is the file (a hard link, a link back
// to it) never ends the program and never loses the file; deleting goes to the desktop's trash
// and deleting a link leaves its picture alone.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "app_fixture.h"
#include "fileops/form3.h"
#include "platform/files.h"
#include "test_pictures.h"
#include "window/file_list.h"
#include "window/folder_list.h"
#include "window/form1.h"

using namespace mofu;

namespace {

const QString kCopyTitle = QStringLiteral("ファイルのコピー");
const QString kMoveTitle = QStringLiteral("ファイルの移動");

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isReadOnly(const QString& path) {
    const int word = files::attributes(path);
    return word >= 0 && (word & files::AttrReadOnly) != 0;
}

bool hardLink(const QString& from, const QString& to) {
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The program in "src" with a.bmp and b.bmp (each of its own colour), "dst" beside it, and
// "elsewhere/pic.bmp", a read-only picture that links may point to.
struct Setup {
    QString src;
    QString dst;
    QString pic;
};

Setup start(AppFixture& f) {
    f.writeDefaultSettings();
    Setup s{f.makeFolder("src"), f.makeFolder("dst"), f.makeFolder("elsewhere") + "pic.bmp"};
    f.writeFile("src/a.bmp", pictureBytes(QSize(4, 4), Qt::red));
    f.writeFile("src/b.bmp", pictureBytes(QSize(5, 4), Qt::blue));
    f.writeFile("elsewhere/pic.bmp", pictureBytes(QSize(6, 4), Qt::green));
    if (!files::setAttributes(s.pic, files::AttrReadOnly)) failRunningTest("read-only fixture");
    f.start(s.src);
    return s;
}

// Selects every entry, opens the chooser in `dst` and presses its button.
void copyOrMoveAll(AppFixture& f, bool copy, const QString& dst) {
    auto* list = f.find<FileList>("File1");
    for (int i = 0; i < list->count(); ++i)
        list->setSelected(i, true);
    f.find<QAbstractButton>(copy ? "Command3" : "Command4")->click();
    Form3& chooser = f.app().form3();
    if (!chooser.dir1->setPath(dst)) failRunningTest("the chooser cannot go to " + dst);
    (copy ? chooser.copyCommand : chooser.idouCommand)->click();
}

QStringList texts(const QList<DialogCall>& boxes) {
    QStringList out;
    for (const DialogCall& box : boxes)
        out << box.title + ": " + box.text;
    return out;
}

}  // namespace

class LinksTest : public QObject {
    Q_OBJECT

private slots:
    // A link in the destination is replaced, never written through: only the overwrite
    // question is asked (the link is not read-only, whatever its picture is).
    void aLinkInTheWayIsReplacedAsAnEntry_data() {
        QTest::addColumn<bool>("copy");
        QTest::newRow("copy") << true;
        QTest::newRow("move") << false;
    }

    void aLinkInTheWayIsReplacedAsAnEntry() {
        QFETCH(bool, copy);
        AppFixture f;
        const Setup s = start(f);
        const QByteArray picture = contents(s.pic);
        const QByteArray a = contents(s.src + "a.bmp");
        QVERIFY(QFile::link(s.pic, s.dst + "a.bmp"));
        f.services.dialogs->expectMessage(copy ? kCopyTitle : kMoveTitle, MsgResult::Yes);
        copyOrMoveAll(f, copy, s.dst);

        QVERIFY(f.services.dialogs->allConsumed());
        QCOMPARE(f.services.dialogs->messages().size(), 1);
        QVERIFY(!f.services.process->exited());
        QVERIFY(!files::isLink(s.dst + "a.bmp"));
        QCOMPARE(contents(s.dst + "a.bmp"), a);
        QCOMPARE(contents(s.pic), picture);
        QVERIFY(isReadOnly(s.pic));
        QCOMPARE(QFile::exists(s.src + "a.bmp"), copy);
    }

    // The destination already is the file under a second name.
    void aSecondNameOfTheFileNeverEndsTheProgram() {
        AppFixture f;
        const Setup s = start(f);
        const QByteArray a = contents(s.src + "a.bmp");
        const QByteArray b = contents(s.src + "b.bmp");
        QVERIFY(hardLink(s.src + "a.bmp", s.dst + "a.bmp"));
        QVERIFY(QFile::link(s.src + "b.bmp", s.dst + "b.bmp"));  // a link back to the source

        // Copy: nothing to do for the hard link (a box says why); the link back is replaced
        // by a real copy, as deleting it first and copying would do.
        f.services.dialogs->expectMessage(kCopyTitle, MsgResult::Ok);
        f.services.dialogs->expectMessage(kCopyTitle, MsgResult::Yes);
        copyOrMoveAll(f, true, s.dst);
        QVERIFY(f.services.dialogs->allConsumed());
        QVERIFY(!f.services.process->exited());
        const QList<DialogCall> boxes = f.services.dialogs->messages();
        QCOMPARE(boxes[0].text,
                 QString("コピー先の a.bmp は、\r\nコピーするファイルそのものです。"));
        QCOMPARE(boxes[0].icon, MsgIcon::Warning);
        QVERIFY(files::sameFile(s.src + "a.bmp", s.dst + "a.bmp"));
        QVERIFY(!files::isLink(s.dst + "b.bmp"));
        QCOMPARE(contents(s.dst + "b.bmp"), b);
        QCOMPARE(contents(s.src + "b.bmp"), b);

        // Move: the hard link asks nothing and leaves the file only in the destination.
        QVERIFY(QFile::remove(s.dst + "b.bmp"));
        QVERIFY(QFile::link(s.src + "b.bmp", s.dst + "b.bmp"));
        f.services.dialogs->expectMessage(kMoveTitle, MsgResult::Yes);
        copyOrMoveAll(f, false, s.dst);
        QVERIFY(f.services.dialogs->allConsumed());
        QVERIFY(!f.services.process->exited());
        QCOMPARE(QDir(s.src).entryList(QDir::Files), QStringList());
        QCOMPARE(contents(s.dst + "a.bmp"), a);
        QCOMPARE(contents(s.dst + "b.bmp"), b);
        QVERIFY(!files::isLink(s.dst + "b.bmp"));
    }

    void aReadOnlySecondNameStaysReadOnlyWhenMoved() {
        AppFixture f;
        const Setup s = start(f);
        const QByteArray a = contents(s.src + "a.bmp");
        QVERIFY(files::setAttributes(s.src + "a.bmp", files::AttrReadOnly));
        QVERIFY(hardLink(s.src + "a.bmp", s.dst + "a.bmp"));
        QVERIFY(QFile::remove(s.src + "b.bmp"));
        f.find<FileList>("File1")->refresh();
        f.services.dialogs->expectMessage(kMoveTitle, MsgResult::Yes);  // move a read-only file?
        copyOrMoveAll(f, false, s.dst);
        QVERIFY(f.services.dialogs->allConsumed());
        QVERIFY(!QFile::exists(s.src + "a.bmp"));
        QCOMPARE(contents(s.dst + "a.bmp"), a);
        QVERIFY(isReadOnly(s.dst + "a.bmp"));
    }

    // Deleting goes to the trash, read-only bit and all; a link goes alone, no question asked.
    void deleteTrashesFilesAndLinksAlone() {
        AppFixture f;
        f.writeDefaultSettings();
        const QString src = f.makeFolder("src");
        const QString pic = f.makeFolder("elsewhere") + "pic.bmp";
        f.writeFile("elsewhere/pic.bmp", pictureBytes(QSize(6, 4), Qt::green));
        QVERIFY(files::setAttributes(pic, files::AttrReadOnly));
        QVERIFY(QFile::link(pic, src + "link.bmp"));
        f.writeFile("src/ro.bmp", pictureBytes(QSize(4, 4), Qt::red));
        QVERIFY(files::setAttributes(src + "ro.bmp", files::AttrReadOnly));
        f.start(src);
        auto* list = f.find<FileList>("File1");
        QCOMPARE(list->count(), 2);
        list->setSelected(0, true);
        list->setSelected(1, true);

        f.find<QAbstractButton>("Command6")->click();
        f.services.dialogs->expectMessage("ファイルの削除", MsgResult::Yes);  // ro.bmp only
        QTest::mouseClick(f.find<QLabel>("Label2(0)"), Qt::LeftButton);

        QVERIFY(f.services.dialogs->allConsumed());
        QCOMPARE(
            texts(f.services.dialogs->messages()),
            QStringList{"ファイルの削除: ro.bmp は、読み取り専用ファイルです。\r\n削除しますか？"});
        QVERIFY(!f.services.process->exited());
        QCOMPARE(QDir(src).entryList(QDir::Files | QDir::System), QStringList());
        QVERIFY(QFile::exists(pic));
        QVERIFY(isReadOnly(pic));
        QVERIFY(files::isLink(f.trashFiles() + "link.bmp"));
        QVERIFY(isReadOnly(f.trashFiles() + "ro.bmp"));
        QCOMPARE(contents(f.trashFiles() + "ro.bmp"), pictureBytes(QSize(4, 4), Qt::red));
    }
};

QTEST_MAIN(LinksTest)
#include "links_test.moc"
