#include "fileops/folder_chooser.h"

#include <QApplication>
#include <QPushButton>

#include "fileops/file_rules.h"
#include "fileops/form3.h"
#include "platform/files.h"
#include "platform/services.h"
#include "speech/speech_engine.h"
#include "window/controls.h"
#include "window/drive_list.h"
#include "window/fatal_error.h"
#include "window/file_list.h"
#include "window/folder_list.h"
#include "window/form1.h"

namespace mofu {

namespace {

const QString kCopyCaption = QStringLiteral("ファイルのコピー");
const QString kMoveCaption = QStringLiteral("ファイルの移動");
const QString kCopyLine =
    QStringLiteral("*01コピーするフォルダを選択して、*Re『コピー』をクリックしてね。*16");
const QString kMoveLine =
    QStringLiteral("*01移動するフォルダを選択して、*Re『移動』をクリックしてね。*16");
const QString kNotReadyTitle = QStringLiteral("ドライブが準備されていません");
const QString kNotReadyText = QStringLiteral("このドライブはデバイスの準備がされていません。") +
                              LineBreak + QStringLiteral("別のドライブを選択して下さい。");
const QString kJumpMissingLine = QStringLiteral("*07ジャンプ先のフォルダが見つからないよ…。");

}  // namespace

FolderChooser::FolderChooser(MainContext& context, Form3& form, QObject* parent)
    : QObject(parent), x_(context), form_(form) {
    connect(x_.c.command3, &QToolButton::clicked, this, [this] { open(Mode::Copy); });
    connect(x_.c.command4, &QToolButton::clicked, this, [this] { open(Mode::Move); });
}

Form3& FolderChooser::form() {
    wire();
    return form_;
}

void FolderChooser::wire() {
    if (wired_) return;
    wired_ = true;
    form_.build();
    form_.dir1->setVolumes(x_.services.volumes.get());
    // Enter in the folder tree must never start a copy or a move.
    for (QPushButton* button : {form_.copyCommand, form_.idouCommand, form_.command1}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(form_.drive1, &DriveList::driveChanged, this, &FolderChooser::driveChanged);
    connect(form_.dir1, &FolderList::pathChanged, this, &FolderChooser::folderChanged);
    for (int i = 0; i < 3; ++i)
        connect(form_.command2[i], &QToolButton::clicked, this, [this, i] { jump(i); });
    connect(form_.copyCommand, &QPushButton::clicked, this, &FolderChooser::copyChosen);
    connect(form_.idouCommand, &QPushButton::clicked, this, &FolderChooser::moveChosen);
    connect(form_.command1, &QPushButton::clicked, this, &FolderChooser::close);
    // Escape hides a dialog on its own; the main window must come back with it.
    connect(&form_, &QDialog::rejected, this, &FolderChooser::close);
}

QString FolderChooser::destination() const {
    return destinationFolder(form_.dir1->path());
}

void FolderChooser::open(Mode mode) {
    wire();
    const bool copy = mode == Mode::Copy;
    form_.setWindowTitle(copy ? kCopyCaption : kMoveCaption);

    const QString folder = x_.s.folderPath;
    form_.drive1->setDrive(folder);
    if (driveReady_ || x_.services.volumes->isReady(x_.services.volumes->rootOf(folder))) {
        const Status status = form_.dir1->setPath(folder);
        if (!status) {
            x_.fail(FatalChooserFolder, status.error, std::nullopt);
            return;
        }
        // The current folder is a good place even after a drive that was not ready.
        driveReady_ = true;
        form_.dir1->setEnabled(true);
        form_.file1->setEnabled(true);
    }

    form_.copyCommand->setVisible(copy);
    form_.idouCommand->setVisible(!copy);

    QPalette palette = form_.file1->palette();
    palette.setColor(QPalette::Base, QApplication::palette("QMenu").color(QPalette::Window));
    form_.file1->setPalette(palette);
    form_.file1->setPattern(QStringLiteral("*.*"));
    // The list may have been at this folder last time: it shows the folder as it is now.
    form_.file1->refresh();

    for (int i = 0; i < 3; ++i) {
        const PicButton* mainJump = x_.c.command19[i];
        form_.command2[i]->setIcon(mainJump->icon());
        form_.command2[i]->setToolTip(mainJump->toolTip());
        form_.command2[i]->setEnabled(mainJump->isEnabled());
    }

    applyRule();
    x_.startS(copy ? kCopyLine : kMoveLine);

    showOverLockedOwner(form_, x_.form);
}

void FolderChooser::close() {
    closeOverLockedOwner(form_, x_.form);
}

void FolderChooser::driveChanged(const QString& root) {
    const Volumes& volumes = *x_.services.volumes;
    if (!volumes.isReady(root)) {
        driveReady_ = false;
        x_.services.dialogs->messageBox(&form_, kNotReadyTitle, kNotReadyText, MsgIcon::Warning,
                                        MsgButtons::Ok);
        for (QWidget* w :
             {static_cast<QWidget*>(form_.copyCommand), static_cast<QWidget*>(form_.idouCommand),
              static_cast<QWidget*>(form_.dir1), static_cast<QWidget*>(form_.file1)})
            w->setEnabled(false);
        return;
    }
    const Status status = form_.dir1->setRoot(root);
    if (!status) {
        x_.fail(FatalChooserDrive, status.error, std::nullopt);
        return;
    }
    driveReady_ = true;
    form_.file1->setFolder(form_.dir1->path());
    form_.dir1->setEnabled(true);
    // The list only shows files: once the drive answers again it shows them again too.
    form_.file1->setEnabled(true);
    applyRule();
}

void FolderChooser::folderChanged(const QString& path) {
    const Status status = form_.file1->setFolder(path);
    // A folder that cannot be read is merely listed empty: the list is for display.
    if (!status && status.error != ErrPathFileAccess) {
        x_.fail(FatalChooserFolder, status.error, std::nullopt);
        return;
    }
    applyRule();
}

void FolderChooser::jump(int index) {
    const QString target = form_.command2[index]->toolTip();
    form_.drive1->setDrive(target);
    const Volumes& volumes = *x_.services.volumes;
    const QString root = volumes.rootOf(target);
    if (!root.isEmpty() && !volumes.isReady(root)) {
        // The drive change has said so and locked the lists; the drive list still works.
        return;
    }
    if (!files::isFolder(target)) {
        x_.startS(kJumpMissingLine);
        applyRule();
        return;
    }
    const Status status = form_.dir1->setPath(target);
    if (!status) {
        x_.fail(FatalChooserFolder, status.error, std::nullopt);
        return;
    }
    applyRule();
}

void FolderChooser::applyRule() {
    // A folder that has gone since the list showed it cannot take files either.
    const bool allowed = driveReady_ && files::isFolder(destination()) &&
                         copyMoveAllowed(destination(), x_.s.folderPath);
    form_.copyCommand->setEnabled(allowed);
    form_.idouCommand->setEnabled(allowed);
}

}  // namespace mofu
