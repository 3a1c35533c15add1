#include "nav/navigator.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>

#include "nav/drive_messages.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/services.h"
#include "speech/speech_engine.h"
#include "window/controls.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/folder_list.h"
#include "window/form1.h"

namespace mofu {

namespace {

QString withSlash(QString path) {
    if (!path.endsWith('/')) path += '/';
    return path;
}

// The hourglass while the selection update works; every way out puts the arrow back.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

Navigator::Navigator(MainContext& context, QObject* parent) : QObject(parent), x_(context) {
    MainControls& c = x_.c;
    c.dir1->setVolumes(x_.services.volumes.get());
    connect(c.drive1, &DriveList::driveChanged, this, &Navigator::driveChanged);
    connect(c.dir1, &FolderList::pathChanged, this, &Navigator::folderChanged);
    connect(c.file1, &FileList::folderChanged, this, &Navigator::fileFolderChanged);
    connect(c.file1, &FileList::clickNotification, this, &Navigator::selectionUpdate);
    // Entries added or removed elsewhere: the count follows what is still selected.
    connect(c.file1, &FileList::entriesChanged, this,
            [this] { x_.c.label11->setText(QString::number(x_.c.file1->selectedCount())); });
    connect(c.file1, &FileList::enterPressed, this, [this] {
        if (x_.pictureLoaded && x_.pictureLoaded() && x_.showFullView) x_.showFullView();
    });
    connect(c.command16, &QToolButton::clicked, this, [this] { selectWalk(Walk::All); });
    connect(c.command17, &QToolButton::clicked, this, [this] { selectWalk(Walk::None); });
    connect(c.command18, &QToolButton::clicked, this, [this] { selectWalk(Walk::Invert); });
}

int Navigator::goTo(const QString& folder) {
    MainControls& c = x_.c;
    const QString root = x_.services.volumes->rootOf(folder);
    if (!root.isEmpty() && !x_.services.volumes->isReady(root)) return ErrDeviceUnavailable;
    // The folder list below does the drive change's work. The drive list's signals stay on, so
    // that it keeps its own record of the chosen drive and a later choice of the drive left
    // behind is still heard.
    settingDrive_ = true;
    c.drive1->setDrive(folder);
    settingDrive_ = false;
    const Status status = c.dir1->setPath(folder);
    if (!status) return status.error;
    folderChanged(c.dir1->path());
    return ErrNone;
}

void Navigator::driveChanged(const QString& root) {
    if (settingDrive_) return;
    MainControls& c = x_.c;
    if (!x_.services.volumes->isReady(root)) {
        x_.startS(driveFailureLine(x_.services.volumes->driveType(root), c.drive1->driveName()));
        if (failingOver_) return;  // the program's own volume is gone as well
        failingOver_ = true;
        const QString appRoot = x_.services.volumes->rootOf(x_.appFolder);
        goTo(appRoot.isEmpty() ? QStringLiteral("/") : appRoot);
        failingOver_ = false;
        return;
    }
    const Status status = c.dir1->setRoot(root);
    if (!status) {
        x_.fail(4, status.error, std::nullopt);
        return;
    }
    folderChanged(c.dir1->path());
}

void Navigator::folderChanged(const QString& path) {
    MainControls& c = x_.c;
    c.text1->setText(withSlash(path));
    x_.s.folderPath = c.text1->text();
    c.file1->setFolder(path);
}

void Navigator::fileFolderChanged() {
    if (x_.clearPicture) x_.clearPicture();
    x_.c.label11->setText(QStringLiteral("0"));
}

void Navigator::selectionUpdate() {
    if (!listClickOn_) return;
    MainControls& c = x_.c;
    BusyCursor busy;

    enablePictureButtons();

    const bool summing = x_.allSize && x_.allSize() == 1;
    int count = 0;
    qint64 total = 0;
    for (int i = 0; i < c.file1->count(); ++i) {
        if (!c.file1->isSelected(i)) continue;
        ++count;
        if (!summing) continue;
        Status status;
        const qint64 length = files::fileLength(x_.s.folderPath + c.file1->entry(i), &status);
        if (status.error == ErrFileNotFound || status.error == ErrPathNotFound) {
            x_.startS(QStringLiteral(
                "*03ファイルの読み込みに失敗したよ…。*Re別のアプリケーションで削除されたのかな？"));
            reLoad();
            return;
        }
        if (!status) {
            x_.fail(5, status.error, std::nullopt);
            return;
        }
        total += length;
    }
    if (count > 0)
        for (QWidget* button : {c.command3, c.command4, c.command6})
            button->setEnabled(true);
    c.label11->setText(QString::number(count));

    const int focused = c.file1->currentIndex();
    if (focused < 0 || !c.file1->isSelected(focused)) return;
    if (x_.loadPicture) x_.loadPicture(c.file1->entry(focused), total);
}

void Navigator::enablePictureButtons() {
    MainControls& c = x_.c;
    for (QWidget* button :
         {c.command2, c.command7, c.command9, c.command12, c.command13, c.command15})
        button->setEnabled(true);
    // Copy, move and delete wait for the selection's count.
    for (QWidget* button : {c.command3, c.command4, c.command6})
        button->setEnabled(false);
}

void Navigator::showFile(const QString& name) {
    FileList* list = x_.c.file1;
    for (int i = 0; i < list->count(); ++i) {
        if (list->entry(i) != name) continue;
        list->setSelected(i, true);
        return;
    }
    showUnlisted(name);
}

void Navigator::showUnlisted(const QString& name) {
    MainControls& c = x_.c;
    BusyCursor busy;
    enablePictureButtons();
    c.label11->setText(QStringLiteral("0"));
    // In the summing mode the size shown is the file's own: it is all that is on show.
    qint64 total = 0;
    if (x_.allSize && x_.allSize() == 1)
        total = qMax<qint64>(0, files::fileLength(x_.s.folderPath + name));
    if (x_.loadPicture) x_.loadPicture(name, total);
}

void Navigator::selectWalk(Walk walk) {
    FileList* list = x_.c.file1;
    const int count = list->count();
    listClickOn_ = false;
    for (int i = 0; i < count; ++i) {
        // Only the change of the last entry runs the selection update.
        if (i == count - 1) listClickOn_ = true;
        const bool selected = walk == Walk::All    ? true
                              : walk == Walk::None ? false
                                                   : !list->isSelected(i);
        list->setSelected(i, selected);
    }
    listClickOn_ = true;
    x_.startS(walk == Walk::All ? QStringLiteral("*01全てファイルを選択したよ。")
              : walk == Walk::None ? QStringLiteral("*01全てのファイルを未選択にしたよ。")
                                   : QStringLiteral("*01ファイルの選択を反転したよ。"));
}

void Navigator::reLoad() {
    MainControls& c = x_.c;
    const Status status = c.file1->refresh();
    if (status) return;
    if (status.error == ErrPathNotFound || !files::isFolder(c.file1->folder())) {
        x_.startS(QStringLiteral("*03") + literalSpeech(x_.s.folderPath) +
                  QStringLiteral(" が見つからないよ…。"));
        goToAppFolder();
        return;
    }
    x_.fail(25, status.error, std::nullopt);
}

void Navigator::goToAppFolder() {
    goTo(x_.appFolder);
}

}  // namespace mofu
