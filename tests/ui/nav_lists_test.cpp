// The drive, folder and file lists: what they list, the change signals they raise whoever
// changes them, and one click notification per user action and per program selection change.

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/services.h"
#include "window/assets.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/folder_list.h"

using namespace mofu;

namespace {

// Volumes from a table: rootOf picks the longest listed root that holds the path.
class TableVolumes : public Volumes {
public:
    QList<Volume> volumes;
    QStringList notReady;

    QList<Volume> list() const override { return volumes; }
    QString rootOf(const QString& path) const override {
        QString best;
        const QString slashed = path.endsWith(u'/') ? path : path + u'/';
        for (const Volume& v : volumes)
            if (slashed.startsWith(v.rootPath) && v.rootPath.size() > best.size())
                best = v.rootPath;
        return best;
    }
    int driveType(const QString& path) const override {
        const QString root = rootOf(path);
        for (const Volume& v : volumes)
            if (v.rootPath == root) return v.type;
        return DriveNoRoot;
    }
    bool isReady(const QString& rootPath) const override { return !notReady.contains(rootPath); }
};

bool touch(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

QStringList entriesOf(const FileList& list) {
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out.append(list.entry(i));
    return out;
}

QList<int> selectedRows(const FileList& list) {
    QList<int> out;
    for (int i = 0; i < list.count(); ++i)
        if (list.isSelected(i)) out.append(i);
    return out;
}

}  // namespace

class NavListsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fileListShowsRegularFilesSorted_data();
    void fileListShowsRegularFilesSorted();
    void fileListFolderChange();
    void fileListRefresh();
    void fileListRefreshAfterFolderRemoved();
    void userClicksNotifyOncePerAction();
    void keysNotifyWhenTheyChangeSomething();
    void programSelectionNotifiesPerCall();
    void rightPressAndEnterAreSeparateSignals();
    void largeFolderLists();

    void folderListTreeAndPathChange();
    void folderListUserClick();
    void folderListHiddenAndVanishedFolders();
    void folderListFitsLongNamesOnceShown();

    void driveListChanges();
    void folderIconIsTheStyles();

private:
    // A folder with the awkward kinds of entries a real folder holds.
    void makeMixedFolder();
    QPoint centreOf(const FileList& list, int row) const { return list.entryRect(row).center(); }

    std::unique_ptr<QTemporaryDir> tmp_;
    QString dir_;
};

void NavListsTest::init() {
    tmp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp_->isValid());
    dir_ = QDir(tmp_->path()).canonicalPath();
}

void NavListsTest::cleanup() {
    // Qt cannot remove a name it cannot decode, which would leave the whole folder behind.
    ::unlink((QFile::encodeName(dir_) + "/bad\xff.jpg").constData());
    tmp_.reset();
}

void NavListsTest::makeMixedFolder() {
    for (const char* name : {"b.jpg", "A.JPG", "c.Png", ".hidden.jpg", "Zeta.bmp", "alpha.txt"})
        QVERIFY(touch(dir_ + "/" + name));
    QVERIFY(QDir(dir_).mkdir("sub.jpg"));
    QVERIFY(QDir(dir_).mkdir(".dot"));
    QCOMPARE(::mkfifo(QFile::encodeName(dir_ + "/fifo.jpg").constData(), 0644), 0);
    QVERIFY(QFile::link(dir_ + "/b.jpg", dir_ + "/link.jpg"));
    QVERIFY(QFile::link(dir_ + "/sub.jpg", dir_ + "/dirlink.jpg"));
    QVERIFY(QFile::link(dir_ + "/missing", dir_ + "/dead.jpg"));
    // A name that is not UTF-8 cannot be opened through its decoded form: it is left out.
    const QByteArray notUtf8 = QFile::encodeName(dir_) + "/bad\xff.jpg";
    QCOMPARE(::close(::open(notUtf8.constData(), O_CREAT | O_WRONLY, 0644)), 0);
}

void NavListsTest::fileListShowsRegularFilesSorted_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("every file") << "*.*"
                                << QStringList{".hidden.jpg", "A.JPG",    "alpha.txt", "b.jpg",
                                               "c.Png",       "link.jpg", "Zeta.bmp"};
    QTest::newRow("pictures, any case")
        << "*.JPG;*.bmp;" << QStringList{".hidden.jpg", "A.JPG", "b.jpg", "link.jpg", "Zeta.bmp"};
    QTest::newRow("nothing matches") << "*.gif" << QStringList{};
}

void NavListsTest::fileListShowsRegularFilesSorted() {
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);
    makeMixedFolder();
    FileList list;
    list.setPattern(pattern);
    QCOMPARE(list.setFolder(dir_).error, int(ErrNone));
    // Folders, the FIFO, the dangling link and the link to a folder are not files; the name
    // that is not UTF-8 is not listed.
    QCOMPARE(entriesOf(list), expected);
    QCOMPARE(list.pattern(), pattern);

    // The folder read behind it sees the folders, hidden ones and links to folders included.
    const FolderEntries entries = readFolder(dir_);
    QCOMPARE(entries.folders, (QStringList{".dot", "dirlink.jpg", "sub.jpg"}));
}

void NavListsTest::fileListFolderChange() {
    makeMixedFolder();
    QVERIFY(touch(dir_ + "/sub.jpg/inner.jpg"));
    FileList list;
    QSignalSpy changed(&list, &FileList::folderChanged);

    QCOMPARE(list.setFolder(dir_ + "/").error, int(ErrNone));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), dir_);
    QCOMPARE(list.folder(), dir_);

    // The same folder, spelled differently, is no change.
    QCOMPARE(list.setFolder(dir_ + "/sub.jpg/..").error, int(ErrNone));
    QCOMPARE(changed.count(), 1);

    QCOMPARE(list.setFolder(dir_ + "/sub.jpg").error, int(ErrNone));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(entriesOf(list), QStringList{"inner.jpg"});

    // Not a folder: path not found, and the list stays where it was.
    for (const QString& bad : {dir_ + "/nowhere", dir_ + "/b.jpg", QString()}) {
        QCOMPARE(list.setFolder(bad).error, int(ErrPathNotFound));
        QCOMPARE(list.folder(), dir_ + "/sub.jpg");
    }
    QCOMPARE(changed.count(), 2);

    // The root has its single "/".
    QCOMPARE(list.setFolder("/").error, int(ErrNone));
    QCOMPARE(list.folder(), QString("/"));
}

void NavListsTest::fileListRefresh() {
    QVERIFY(touch(dir_ + "/one.bmp"));
    QVERIFY(touch(dir_ + "/two.bmp"));
    FileList list;
    list.setPattern("*.bmp");
    QVERIFY(list.setFolder(dir_).ok());
    list.setSelected(1, true);
    QCOMPARE(list.currentIndex(), 1);

    QVERIFY(touch(dir_ + "/Three.BMP"));
    QVERIFY(touch(dir_ + "/skip.txt"));
    QSignalSpy clicks(&list, &FileList::clickNotification);
    QCOMPARE(list.refresh().error, int(ErrNone));
    QCOMPARE(entriesOf(list), (QStringList{"one.bmp", "Three.BMP", "two.bmp"}));
    QCOMPARE(list.selectedCount(), 0);
    QCOMPARE(list.currentIndex(), -1);
    QCOMPARE(clicks.count(), 0);

    // A new pattern re-reads at once.
    list.setPattern("*.txt");
    QCOMPARE(entriesOf(list), QStringList{"skip.txt"});
}

void NavListsTest::fileListRefreshAfterFolderRemoved() {
    const QString gone = dir_ + "/gone";
    QVERIFY(QDir(dir_).mkdir("gone"));
    QVERIFY(touch(gone + "/a.bmp"));
    FileList list;
    QVERIFY(list.setFolder(gone).ok());
    QCOMPARE(list.count(), 1);
    QVERIFY(QDir(gone).removeRecursively());

    QCOMPARE(list.refresh().error, int(ErrPathNotFound));
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.folder(), gone);  // the owner decides where to go next
}

void NavListsTest::userClicksNotifyOncePerAction() {
    for (int i = 0; i < 10; ++i)
        QVERIFY(touch(dir_ + QString("/f%1.bmp").arg(i)));
    FileList list;
    list.resize(200, 400);
    QVERIFY(list.setFolder(dir_).ok());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QWidget* view = list.viewport();
    QSignalSpy clicks(&list, &FileList::clickNotification);

    struct Step {
        const char* what;
        int row;
        Qt::KeyboardModifiers mods;
        QList<int> selected;
    };
    const Step steps[] = {
        {"click", 2, Qt::NoModifier, {2}},
        {"ctrl-click adds", 5, Qt::ControlModifier, {2, 5}},
        {"shift-click extends from the last ctrl-click", 7, Qt::ShiftModifier, {5, 6, 7}},
        {"click among many selects one alone", 3, Qt::NoModifier, {3}},
        {"click on the selected one changes nothing", 3, Qt::NoModifier, {3}},
        {"ctrl-click removes", 3, Qt::ControlModifier, {}},
        {"shift-click from the removed anchor", 1, Qt::ShiftModifier, {1, 2, 3}},
        {"ctrl-shift-click adds a range",
         8,
         Qt::ControlModifier | Qt::ShiftModifier,
         {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Step& step : steps) {
        clicks.clear();
        QTest::mouseClick(view, Qt::LeftButton, step.mods, centreOf(list, step.row));
        QVERIFY2(clicks.count() == 1, step.what);
        QVERIFY2(selectedRows(list) == step.selected, step.what);
        QVERIFY2(list.currentIndex() == step.row, step.what);
    }

    // Below the last entry there is nothing to click.
    clicks.clear();
    const QRect last = list.entryRect(9);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 40));
    QCOMPARE(clicks.count(), 0);

    // The second press of a double click is no second click.
    QTest::mouseDClick(view, Qt::LeftButton, {}, centreOf(list, 0));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(selectedRows(list), QList<int>{0});

    // A drag sweeps a range: the press and the sweep are reported once each.
    clicks.clear();
    QTest::mousePress(view, Qt::LeftButton, {}, centreOf(list, 4));
    QMouseEvent move(QEvent::MouseMove, centreOf(list, 6), view->mapToGlobal(centreOf(list, 6)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, centreOf(list, 6));
    QCOMPARE(clicks.count(), 2);
    QCOMPARE(selectedRows(list), (QList<int>{4, 5, 6}));
    QCOMPARE(list.selectedEntries(), (QStringList{"f4.bmp", "f5.bmp", "f6.bmp"}));
}

void NavListsTest::keysNotifyWhenTheyChangeSomething() {
    for (int i = 0; i < 6; ++i)
        QVERIFY(touch(dir_ + QString("/k%1.gif").arg(i)));
    FileList list;
    QVERIFY(list.setFolder(dir_).ok());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setFocus();
    QSignalSpy clicks(&list, &FileList::clickNotification);

    struct Step {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int notifications;
        QList<int> selected;
        int current;
    };
    const Step steps[] = {
        {"first Down lands on the top", Qt::Key_Down, Qt::NoModifier, 1, {0}, 0},
        {"Down moves the selection", Qt::Key_Down, Qt::NoModifier, 1, {1}, 1},
        {"Shift+Down extends", Qt::Key_Down, Qt::ShiftModifier, 1, {1, 2}, 2},
        {"Shift+End extends to the end", Qt::Key_End, Qt::ShiftModifier, 1, {1, 2, 3, 4, 5}, 5},
        {"Down at the end changes nothing", Qt::Key_Down, Qt::ShiftModifier, 0, {1, 2, 3, 4, 5}, 5},
        {"Home selects the first alone", Qt::Key_Home, Qt::NoModifier, 1, {0}, 0},
        {"Ctrl+Down moves the focus only", Qt::Key_Down, Qt::ControlModifier, 1, {0}, 1},
        {"Ctrl+Space toggles the focused one", Qt::Key_Space, Qt::ControlModifier, 1, {0, 1}, 1},
        {"Ctrl+A selects all", Qt::Key_A, Qt::ControlModifier, 1, {0, 1, 2, 3, 4, 5}, 1},
        {"Ctrl+A again changes nothing", Qt::Key_A, Qt::ControlModifier, 0, {0, 1, 2, 3, 4, 5}, 1},
        {"Space selects the focused one alone", Qt::Key_Space, Qt::NoModifier, 1, {1}, 1},
        {"a letter jumps to a name", Qt::Key_K, Qt::NoModifier, 1, {2}, 2},
    };
    for (const Step& step : steps) {
        clicks.clear();
        QTest::keyClick(&list, step.key, step.mods);
        QVERIFY2(clicks.count() == step.notifications, step.what);
        QVERIFY2(selectedRows(list) == step.selected, step.what);
        QVERIFY2(list.currentIndex() == step.current, step.what);
    }
}

void NavListsTest::programSelectionNotifiesPerCall() {
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        QVERIFY(touch(dir_ + "/" + name));
    FileList list;
    QVERIFY(list.setFolder(dir_).ok());
    QSignalSpy clicks(&list, &FileList::clickNotification);
    QCOMPARE(list.currentIndex(), -1);

    // Each call is reported, also when the entry was already in that state, and it takes the
    // focus, so that selecting an entry from the program shows its picture.
    list.setSelected(1, true);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(list.currentIndex(), 1);
    list.setSelected(1, true);
    QCOMPARE(clicks.count(), 2);
    list.setSelected(2, true);
    list.setSelected(0, false);
    QCOMPARE(clicks.count(), 4);
    QCOMPARE(list.currentIndex(), 0);
    QCOMPARE(list.selectedEntries(), (QStringList{"b.bmp", "c.bmp"}));

    // The select-all walk: one notification per entry, in order.
    clicks.clear();
    QList<bool> lastSeen;
    connect(&list, &FileList::clickNotification, this,
            [&] { lastSeen.append(list.isSelected(list.currentIndex())); });
    for (int i = 0; i < list.count(); ++i)
        list.setSelected(i, !list.isSelected(i));
    QCOMPARE(clicks.count(), 3);
    QCOMPARE(selectedRows(list), QList<int>{0});
    QCOMPARE(lastSeen, (QList<bool>{true, false, false}));

    // Outside the list nothing happens.
    list.setSelected(3, true);
    list.setSelected(-1, true);
    QCOMPARE(clicks.count(), 3);

    // Moving the focus is no selection change.
    list.setCurrentIndex(2);
    QCOMPARE(list.currentIndex(), 2);
    list.setCurrentIndex(-1);
    QCOMPARE(list.currentIndex(), -1);
    QCOMPARE(clicks.count(), 3);
    QCOMPARE(selectedRows(list), QList<int>{0});
}

void NavListsTest::rightPressAndEnterAreSeparateSignals() {
    QVERIFY(touch(dir_ + "/a.bmp"));
    QVERIFY(touch(dir_ + "/b.bmp"));
    FileList list;
    QVERIFY(list.setFolder(dir_).ok());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setSelected(0, true);
    QSignalSpy clicks(&list, &FileList::clickNotification);
    QSignalSpy right(&list, &FileList::rightPressed);
    QSignalSpy enter(&list, &FileList::enterPressed);

    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, centreOf(list, 1));
    QCOMPARE(right.count(), 1);
    QTest::keyClick(&list, Qt::Key_Return);
    QTest::keyClick(&list, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(enter.count(), 2);
    // Neither selects anything.
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(selectedRows(list), QList<int>{0});
    QCOMPARE(list.currentIndex(), 0);
}

void NavListsTest::largeFolderLists() {
    const int n = 20000;
    for (int i = 0; i < n; ++i)
        QVERIFY(touch(dir_ + QString("/pic%1.JPG").arg(i, 5, 10, QChar('0'))));
    QVERIFY(touch(dir_ + "/other.txt"));
    FileList list;
    list.setPattern("*.jpg");
    QVERIFY(list.setFolder(dir_).ok());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.count(), n);
    QCOMPARE(list.entry(0), QString("pic00000.JPG"));
    QCOMPARE(list.entry(n - 1), QString("pic19999.JPG"));

    // Once the first frame is out every row has its place: the last one is scrolled to at once.
    QCoreApplication::processEvents();
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Home);  // the first move lands on the top
    QTest::keyClick(&list, Qt::Key_End);
    QCOMPARE(list.currentIndex(), n - 1);
    const QRect last = list.entryRect(n - 1);
    QVERIFY2(last.isValid() && last.top() >= 0 && last.bottom() < list.viewport()->height(),
             qPrintable(QString("row at %1..%2 in a viewport %3 high")
                            .arg(last.top()).arg(last.bottom()).arg(list.viewport()->height())));

    // Walking the whole list entry by entry, as select all does, stays usable.
    for (int i = 0; i < n; ++i)
        list.setSelected(i, true);
    QCOMPARE(list.selectedCount(), n);
    QCOMPARE(list.selectedEntries().size(), n);
    QCOMPARE(list.currentIndex(), n - 1);
}

void NavListsTest::folderListTreeAndPathChange() {
    makeMixedFolder();
    QVERIFY(QDir(dir_).mkpath("sub.jpg/deeper"));
    FolderList tree;
    QSignalSpy changed(&tree, &FolderList::pathChanged);

    QVERIFY(tree.setRoot(dir_).ok());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(tree.path(), dir_);
    QCOMPARE(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree.topLevelItem(0);
    QVERIFY(top->isExpanded());
    QCOMPARE(tree.currentItem(), top);
    // Folders and links to folders, dot folders left out.
    QStringList children;
    for (int i = 0; i < top->childCount(); ++i)
        children.append(top->child(i)->text(0));
    QCOMPARE(children, (QStringList{"dirlink.jpg", "sub.jpg"}));
    // Not read before it is opened.
    QCOMPARE(top->child(1)->childCount(), 0);

    QVERIFY(tree.setPath(dir_ + "/sub.jpg/deeper/").ok());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toString(), dir_ + "/sub.jpg/deeper");
    QCOMPARE(tree.currentItem()->text(0), QString("deeper"));
    QVERIFY(top->child(1)->isExpanded());
    QCOMPARE(tree.root(), dir_);  // still inside the root

    QVERIFY(tree.setPath(dir_ + "/sub.jpg/deeper").ok());
    QCOMPARE(changed.count(), 2);
    QCOMPARE(tree.setPath(dir_ + "/nowhere").error, int(ErrPathNotFound));
    QCOMPARE(tree.setPath(dir_ + "/b.jpg").error, int(ErrPathNotFound));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(tree.path(), dir_ + "/sub.jpg/deeper");

    // Leaving the root roots the tree at the volume that holds the path.
    TableVolumes volumes;
    volumes.volumes = {{"/", "Root", DriveFixed}};
    tree.setVolumes(&volumes);
    QVERIFY(tree.setPath(QDir::tempPath()).ok());
    QCOMPARE(tree.root(), QString("/"));
    QCOMPARE(tree.topLevelItem(0)->text(0), QString("/"));
    QCOMPARE(changed.count(), 3);
}

void NavListsTest::folderListUserClick() {
    QVERIFY(QDir(dir_).mkpath("one/two"));
    QVERIFY(QDir(dir_).mkdir("three"));
    FolderList tree;
    tree.resize(300, 300);
    QVERIFY(tree.setRoot(dir_).ok());
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QSignalSpy changed(&tree, &FolderList::pathChanged);

    QTreeWidgetItem* three = tree.topLevelItem(0)->child(1);
    QCOMPARE(three->text(0), QString("three"));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(three).center());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(tree.path(), dir_ + "/three");

    // Arrows only move the highlight; Enter goes there.
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_Up);
    QCOMPARE(changed.count(), 1);
    QTest::keyClick(&tree, Qt::Key_Return);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(tree.path(), dir_ + "/one");
}

void NavListsTest::folderListHiddenAndVanishedFolders() {
    QVERIFY(QDir(dir_).mkpath(".dot/inside"));
    QVERIFY(QDir(dir_).mkdir("soon-gone"));
    FolderList tree;
    tree.resize(300, 300);
    QVERIFY(tree.setRoot(dir_).ok());
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    QTreeWidgetItem* top = tree.topLevelItem(0);
    QCOMPARE(top->childCount(), 1);

    // The program may go into a dot folder; it then appears on the way.
    QVERIFY(tree.setPath(dir_ + "/.dot/inside").ok());
    QCOMPARE(tree.currentItem()->text(0), QString("inside"));
    QCOMPARE(tree.currentItem()->parent()->text(0), QString(".dot"));

    // A folder removed behind the tree's back: clicking it goes nowhere.
    QTreeWidgetItem* gone = nullptr;
    for (int i = 0; i < top->childCount(); ++i)
        if (top->child(i)->text(0) == "soon-gone") gone = top->child(i);
    QVERIFY(gone);
    QVERIFY(QDir(dir_ + "/soon-gone").removeRecursively());
    QSignalSpy changed(&tree, &FolderList::pathChanged);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(gone).center());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(tree.path(), dir_ + "/.dot/inside");
    QCOMPARE(tree.currentItem()->text(0), QString("inside"));

    // A refresh keeps the current folder and sees new folders.
    QVERIFY(QDir(dir_).mkdir("new"));
    tree.refresh();
    QCOMPARE(tree.path(), dir_ + "/.dot/inside");
    QCOMPARE(tree.currentItem()->text(0), QString("inside"));
    QStringList children;
    top = tree.topLevelItem(0);
    for (int i = 0; i < top->childCount(); ++i)
        children.append(top->child(i)->text(0));
    QCOMPARE(children, (QStringList{".dot", "new"}));
}

void NavListsTest::folderListFitsLongNamesOnceShown() {
    const QString longName(120, u'w');
    QVERIFY(QDir(dir_).mkpath(longName + "/inside"));
    FolderList tree;
    tree.resize(200, 300);
    QVERIFY(tree.setPath(dir_ + "/" + longName + "/inside").ok());
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    // Once the tree has been painted, the column is as wide as its widest name: nothing is cut
    // off, and the view scrolls sideways to reach it.
    QTRY_COMPARE(tree.header()->sectionResizeMode(0), QHeaderView::ResizeToContents);
    QTreeWidgetItem* item = tree.currentItem()->parent();
    QCOMPARE(item->text(0), longName);
    QVERIFY(tree.columnWidth(0) >
            tree.fontMetrics().horizontalAdvance(longName) + tree.visualItemRect(item).left());
    QTRY_VERIFY(tree.horizontalScrollBar()->maximum() > 0);
}

void NavListsTest::driveListChanges() {
    TableVolumes volumes;
    volumes.volumes = {{"/", "Root", DriveFixed},
                       {"/mnt/floppy/", "Floppy", DriveRemovable},
                       {dir_ + "/", "Pictures", DriveFixed}};
    volumes.notReady = {"/mnt/floppy/"};
    DriveList drives(&volumes);
    QCOMPARE(drives.count(), 3);
    QCOMPARE(drives.drive(), QString("/"));
    QCOMPARE(drives.driveName(), QString("Root"));
    QSignalSpy changed(&drives, &DriveList::driveChanged);

    struct Step {
        QString target;
        QString drive;
        int reports;
    };
    const Step steps[] = {
        {dir_ + "/a/b", dir_ + "/", 1},      // any path on the volume
        {dir_, dir_ + "/", 0},               // the same drive again
        {"/mnt/floppy", "/mnt/floppy/", 1},  // unavailable, still reported
        {"/mnt/floppy/", "/mnt/floppy/", 0},
        {"relative", "/mnt/floppy/", 0},  // held by no volume
        {"/usr", "/", 1},
    };
    int expected = 0;
    for (const Step& step : steps) {
        drives.setDrive(step.target);
        expected += step.reports;
        QVERIFY2(changed.count() == expected, qPrintable(step.target));
        QCOMPARE(drives.drive(), step.drive);
        if (step.reports) QCOMPARE(changed.last().at(0).toString(), step.drive);
    }

    // A choice made in the list itself is reported the same way.
    drives.setCurrentIndex(1);
    QCOMPARE(changed.count(), expected + 1);
    QCOMPARE(drives.drive(), QString("/mnt/floppy/"));
    QCOMPARE(drives.driveName(), QString("Floppy"));

    // A volume mounted after the list was filled is found; refreshing keeps the drive.
    volumes.volumes.append({"/media/usb/", "USB", DriveRemovable});
    drives.setDrive("/media/usb/photos");
    QCOMPARE(drives.drive(), QString("/media/usb/"));
    QCOMPARE(drives.driveName(), QString("USB"));
    QCOMPARE(changed.count(), expected + 2);
    drives.refresh();
    QCOMPARE(changed.count(), expected + 2);

    // Unmounted while chosen: the first volume takes its place, and that is a change.
    volumes.volumes.removeLast();
    drives.refresh();
    QCOMPARE(drives.drive(), QString("/"));
    QCOMPARE(changed.count(), expected + 3);
}

// The tree's folder icon, built without Qt's plugin scan, draws as the style's own in every size,
// mode and state.
void NavListsTest::folderIconIsTheStyles() {
    const QStyle* style = QApplication::style();
    QCOMPARE(style->name(), QString("fusion"));  // the path that builds the icon itself
    const QIcon ours = folderIcon(style);
    const QIcon theirs = style->standardIcon(QStyle::SP_DirIcon);
    for (const int size : {12, 16, 22, 32, 48, 128, 200})
        for (const auto mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
            for (const auto state : {QIcon::Off, QIcon::On})
                QVERIFY2(
                    ours.pixmap(size, mode, state).toImage() ==
                        theirs.pixmap(size, mode, state).toImage(),
                    qPrintable(QString("size %1 mode %2 state %3").arg(size).arg(mode).arg(state)));
}

QTEST_MAIN(NavListsTest)
#include "nav_lists_test.moc"
