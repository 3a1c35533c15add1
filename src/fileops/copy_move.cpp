#include "fileops/copy_move.h"

#include <QPushButton>

#include "fileops/folder_chooser.h"
#include "fileops/form3.h"
#include "platform/files.h"
#include "platform/services.h"
#include "speech/speech_engine.h"
#include "window/controls.h"
#include "window/fatal_error.h"
#include "window/file_list.h"
#include "window/form1.h"

namespace mofu {

using files::AttrReadOnly;

namespace {

const QString kCopyTitle = QStringLiteral("ファイルのコピー");
const QString kMoveTitle = QStringLiteral("ファイルの移動");
const QString kCopyNotFoundTitle = QStringLiteral("エラー : ファイルのコピー");
const QString kCopyNotFoundText = QStringLiteral("コピーするファイルが見つかりません！");
const QString kMoveNotFoundTitle = QStringLiteral("エラー : ファイルの移動");
const QString kMoveNotFoundText = QStringLiteral("移動するファイルが見つかりません！");

QString copyOverwriteText(const QString& name) {
    return QStringLiteral("コピー先のフォルダに、同じファイル名前のファイルが存在します。") +
           LineBreak + name + QStringLiteral(" に、上書きしますか？");
}

QString copyReadOnlyText(const QString& name) {
    return QStringLiteral("コピー先の、") + name + QStringLiteral(" は、") + LineBreak +
           QStringLiteral("読み取り専用ファイルです。　上書きしますか？");
}

QString moveReadOnlySourceText(const QString& name) {
    return name + QStringLiteral(" は、読み取り専用ファイルです。") + LineBreak +
           QStringLiteral("移動しますか？");
}

QString moveOverwriteText(const QString& name) {
    return QStringLiteral("移動先には、既に ") + name + QStringLiteral(" が存在します。") +
           LineBreak + QStringLiteral("上書きしますか？");
}

QString moveReadOnlyTargetText(const QString& name) {
    return QStringLiteral("移動先の ") + name + QStringLiteral(" は、") + LineBreak +
           QStringLiteral("読み取り専用ファイルです。　上書きしますか？");
}

// Our own box, for a destination that already is the file being copied.
QString copySameFileText(const QString& name) {
    return QStringLiteral("コピー先の ") + name + QStringLiteral(" は、") + LineBreak +
           QStringLiteral("コピーするファイルそのものです。");
}

// An entry a copy or move may replace after asking: a file, or a link of any kind.
bool replaceableEntry(const QString& path) {
    return files::fileExists(path) || files::isLink(path);
}

bool readOnly(int word) {
    return word >= 0 && (word & AttrReadOnly) != 0;
}

}  // namespace

QString moveVanishedText(const QString& name) {
    return name + QStringLiteral(" が、見つかりません。") + LineBreak +
           QStringLiteral("他のアプリケーションで削除、又は移動された可能性があります。");
}

CopyMove::CopyMove(MainContext& context, FolderChooser& chooser, QObject* parent)
    : QObject(parent), x_(context), chooser_(chooser) {
    connect(&chooser_, &FolderChooser::copyChosen, this, &CopyMove::copyHere);
    connect(&chooser_, &FolderChooser::moveChosen, this, &CopyMove::moveHere);
}

bool CopyMove::yes(const QString& title, const QString& text) {
    return x_.services.dialogs->messageBox(&chooser_.form(), title, text, MsgIcon::None,
                                           MsgButtons::YesNo) == MsgResult::Yes;
}

void CopyMove::warn(const QString& title, const QString& text) {
    x_.services.dialogs->messageBox(&chooser_.form(), title, text, MsgIcon::Warning,
                                    MsgButtons::Ok);
}

void CopyMove::copyHere() {
    const QString destination = chooser_.destination();
    const FileList* list = x_.c.file1;
    for (int i = 0; i < list->count(); ++i) {
        if (!list->isSelected(i)) continue;
        if (!copyEntry(list->entry(i), destination)) return;
    }
    chooser_.close();
}

bool CopyMove::copyEntry(const QString& name, const QString& destination) {
    const QString source = x_.s.folderPath + name;
    const QString target = destination + name;

    // A second name of the file is there already: a copy would add nothing.
    if (files::sameFile(source, target)) {
        warn(kCopyTitle, copySameFileText(name));
        return true;
    }
    int targetWord = -1;
    if (replaceableEntry(target)) {
        if (!yes(kCopyTitle, copyOverwriteText(name))) return true;
        // What is replaced is the entry: a link is never read-only, its file is left alone.
        targetWord = files::entryAttributes(target);
        if (readOnly(targetWord)) {
            if (!yes(kCopyTitle, copyReadOnlyText(name))) return true;
            const Status cleared = files::setAttributes(target, targetWord & ~AttrReadOnly);
            if (!cleared && cleared.error != ErrFileNotFound) {
                x_.fail(FatalCopy, cleared.error, std::nullopt);
                return false;
            }
        }
    }

    // copyFile replaces an existing destination only once the new copy is complete, so a
    // source that has gone meanwhile costs the old file nothing.
    const Status copied = files::copyFile(source, target);
    if (copied.error == ErrFileNotFound) {
        if (readOnly(targetWord)) files::setAttributes(target, targetWord);
        warn(kCopyNotFoundTitle, kCopyNotFoundText);
        return true;
    }
    if (!copied) {
        x_.fail(FatalCopy, copied.error, std::nullopt);
        return false;
    }
    return true;
}

void CopyMove::moveHere() {
    const QString destination = chooser_.destination();
    FileList* list = x_.c.file1;
    for (int i = 0; i < list->count(); ++i) {
        if (!list->isSelected(i)) continue;
        if (!moveEntry(list->entry(i), destination)) return;
    }

    // A plain re-read: the current folder itself has not gone anywhere.
    list->refresh();
    if (list->count() == 0) {
        if (x_.clearPicture) x_.clearPicture();
        for (QWidget* launcher : x_.c.command24)
            launcher->setEnabled(false);
    }
    chooser_.close();
}

bool CopyMove::moveEntry(const QString& name, const QString& destination) {
    const QString source = x_.s.folderPath + name;
    const QString target = destination + name;

    Status status;
    const int sourceWord = files::fileExists(source) ? files::entryAttributes(source, &status) : -1;
    if (sourceWord < 0) {
        warn(kMoveTitle, moveVanishedText(name));
        return true;
    }
    if (readOnly(sourceWord) && !yes(kMoveTitle, moveReadOnlySourceText(name))) return true;

    // Nothing there is overwritten when it already is this file under a second name.
    if (files::sameFile(source, target)) return dropSecondName(source, target, sourceWord);
    if (!replaceableEntry(target)) return finishMove(source, target, sourceWord, false, -1);
    if (!yes(kMoveTitle, moveOverwriteText(name))) return true;
    const int targetWord = files::entryAttributes(target);
    if (readOnly(targetWord) && !yes(kMoveTitle, moveReadOnlyTargetText(name))) return true;
    return finishMove(source, target, sourceWord, true, targetWord);
}

bool CopyMove::dropSecondName(const QString& source, const QString& target, int sourceWord) {
    // The destination already holds the file: taking away the source's name is the whole move,
    // and the file keeps its bits (a second name shares them, so they are put back).
    const bool sourceReadOnly = readOnly(sourceWord);
    Status status;
    if (sourceReadOnly) status = files::setAttributes(source, sourceWord & ~AttrReadOnly);
    if (status) status = files::killFile(source);
    if (sourceReadOnly) {
        const int word = files::entryAttributes(status ? target : source);
        if (word >= 0) files::setAttributes(status ? target : source, word | AttrReadOnly);
    }
    if (status.error == ErrFileNotFound) {
        warn(kMoveNotFoundTitle, kMoveNotFoundText);
        return true;
    }
    if (!status) {
        x_.fail(FatalMove, status.error, std::nullopt);
        return false;
    }
    return true;
}

bool CopyMove::finishMove(const QString& source, const QString& target, int sourceWord,
                          bool replace, int targetWord) {
    const auto unexpected = [this](const Status& status) {
        x_.fail(FatalMove, status.error, std::nullopt);
        return false;
    };
    // A source that vanishes on the way is reported, and the entry is left there: nothing
    // after it may touch the destination.
    const auto vanished = [this] {
        warn(kMoveNotFoundTitle, kMoveNotFoundText);
        return true;
    };

    const bool sourceReadOnly = readOnly(sourceWord);
    if (sourceReadOnly) {
        const Status cleared = files::setAttributes(source, sourceWord & ~AttrReadOnly);
        if (cleared.error == ErrFileNotFound) return vanished();
        if (!cleared) return unexpected(cleared);
    }
    // Puts the source back as it was when the move does not happen.
    const auto restoreSource = [&] {
        if (sourceReadOnly) files::setAttributes(source, sourceWord);
    };

    if (replace) {
        const bool targetReadOnly = readOnly(targetWord);
        if (targetReadOnly) {
            const Status cleared = files::setAttributes(target, targetWord & ~AttrReadOnly);
            if (!cleared && cleared.error != ErrFileNotFound) {
                restoreSource();
                return unexpected(cleared);
            }
        }
        // The old file is replaced only by a complete copy, and the source removed only after
        // that: a failure on the way never loses either file.
        const Status copied = files::copyFile(source, target);
        if (!copied) {
            restoreSource();
            if (targetReadOnly) files::setAttributes(target, targetWord);
            if (copied.error == ErrFileNotFound) return vanished();
            return unexpected(copied);
        }
        const Status removed = files::killFile(source);
        if (!removed && removed.error != ErrFileNotFound) return unexpected(removed);
    } else {
        const Status moved = files::moveFile(source, target);
        if (!moved) {
            restoreSource();
            if (moved.error == ErrFileNotFound) return vanished();
            return unexpected(moved);
        }
    }

    if (sourceReadOnly) {
        Status status;
        const int word = files::entryAttributes(target, &status);
        if (word >= 0) status = files::setAttributes(target, word | AttrReadOnly);
        if (!status) return unexpected(status);
    }
    return true;
}

}  // namespace mofu
