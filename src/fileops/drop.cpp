#include "fileops/drop.h"

#include "fileops/copy_move.h"

#include <QAction>
#include <QCursor>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include "nav/navigator.h"
#include "platform/files.h"
#include "platform/services.h"
#include "speech/speech_engine.h"
#include "window/controls.h"
#include "window/fatal_error.h"
#include "window/form1.h"

namespace mofu {

namespace {

const QString kOverwriteTitle = QStringLiteral("上書きの確認");
const QString kMoveTitle = QStringLiteral("ファイルの移動");
const QString kDropCopyTitle = QStringLiteral("Ｄ＆Ｄによるファイルのコピー");
const QString kDropMoveTitle = QStringLiteral("Ｄ＆Ｄによるファイルの移動");
const QString kReadOnlyText =
    QStringLiteral("上書きしようとしたファイルは読み取り専用ファイルです！");

const QString kNotFoundLine = QStringLiteral("*06…ドロップされたパスが見つからないよ…。*03");

QString overwriteText(bool move, const QString& name) {
    return (move ? QStringLiteral("移動しようとしているパスには、")
                 : QStringLiteral("コピーしようとしているパスには、")) +
           LineBreak + QStringLiteral("既に、") + name +
           QStringLiteral("というファイルが存在します。") + LineBreak +
           QStringLiteral("上書きしますか？");
}

QString readOnlySourceText(const QString& name) {
    return QStringLiteral("移動しようとしているファイル（ ") + name + QStringLiteral(" ）は、") +
           LineBreak + QStringLiteral("読み取り専用ファイルのため、移動する事ができません。") +
           LineBreak + QStringLiteral("移動を取り消しコピーしますか？");
}

// Boxes of this program's own, for cases that would otherwise end it or lose a file.
QString sameFileText(const QString& name) {
    return name + QStringLiteral(" は、") + LineBreak +
           QStringLiteral("このフォルダにあるファイルそのものです。");
}

QString notDeletedText(const QString& name) {
    return name + QStringLiteral(" をコピーしましたが、") + LineBreak +
           QStringLiteral("元のファイルは削除できませんでした。");
}

QString loadedFolderLine(const QString& folder) {
    return QStringLiteral("*10") + literalSpeech(folder) +
           QStringLiteral("*Re*01ってフォルダを読み込んだよ。");
}

QString doneLine(bool move, const QString& folder) {
    return QStringLiteral("*01ドロップされたファイルは、*Re") + literalSpeech(folder) +
           (move ? QStringLiteral("に移動されたよ。*16") : QStringLiteral("にコピーされたよ。*16"));
}

bool isMissing(const Status& status) {
    return status.error == ErrFileNotFound || status.error == ErrPathNotFound;
}

}  // namespace

QStringList droppedPaths(const QList<QUrl>& urls) {
    QStringList paths;
    for (const QUrl& url : urls) {
        if (paths.size() == kMaxDropped) break;
        if (url.isLocalFile()) paths << url.toLocalFile();
    }
    return paths;
}

QString droppedFileName(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString droppedFolder(const QString& path) {
    return path.left(path.lastIndexOf(u'/') + 1);
}

int folderPosition(const QList<int>& attributeWords) {
    for (int i = int(attributeWords.size()) - 1; i >= 0; --i)
        if (attributeWords[i] >= 0 && (attributeWords[i] & files::AttrFolder) != 0) return i;
    return -1;
}

FileDrop::FileDrop(MainContext& context, Navigator& navigator, QObject* parent)
    : QObject(parent), x_(context), navigator_(navigator) {
    MainControls& c = x_.c;
    for (QWidget* target : {static_cast<QWidget*>(c.picture1), static_cast<QWidget*>(c.picture5),
                            static_cast<QWidget*>(c.label7)}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
    connect(c.m2FileLoad, &QAction::triggered, this, &FileDrop::openFolder);
    connect(c.m2Copy, &QAction::triggered, this, &FileDrop::copyHere);
    connect(c.m2Idou, &QAction::triggered, this, &FileDrop::moveHere);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);

    auto* dropEvent = static_cast<QDropEvent*>(event);
    const auto* widget = static_cast<QWidget*>(watched);
    // A question locks the drop targets like every other control.
    const QMimeData* data = dropEvent->mimeData();
    if (!widget->isEnabled() || !data || !data->hasUrls()) {
        dropEvent->ignore();
        return true;
    }
    dropEvent->acceptProposedAction();
    if (type == QEvent::Drop) drop(droppedPaths(data->urls()));
    return true;
}

void FileDrop::drop(const QStringList& paths) {
    dropList_ = paths;
    // Only other data (text, a web link): nothing to open, copy or move.
    if (dropList_.isEmpty()) return;
    ddPro();
}

void FileDrop::ddPro() {
    QList<int> words;
    for (const QString& path : std::as_const(dropList_)) {
        Status status;
        const int word = files::attributes(path, &status);
        if (isMissing(status)) {
            x_.startS(kNotFoundLine);
            return;
        }
        if (!status) {
            x_.fail(FatalDrop, status.error, std::nullopt);
            return;
        }
        words << word;
    }

    const int folder = folderPosition(words);
    if (folder < 0) {
        MainControls& c = x_.c;
        c.m2FileLoad->setData(dropList_.first());
        // Raised once the drop is over: the drag may still hold the pointer while it is
        // delivered, and the menu needs it.
        QMenu* menu = c.dragAndDrop;
        QTimer::singleShot(0, menu, [menu] { menu->popup(QCursor::pos()); });
        return;
    }

    const int error = navigator_.goTo(dropList_[folder]);
    if (error == ErrPathNotFound || error == ErrFileNotFound) {
        x_.startS(kNotFoundLine);
        return;
    }
    if (error != 0) {
        x_.fail(FatalDrop, error, std::nullopt);
        return;
    }
    x_.startS(loadedFolderLine(x_.s.folderPath));
}

void FileDrop::openFolder() {
    const QString folder = droppedFolder(x_.c.m2FileLoad->data().toString());
    if (folder.isEmpty()) return;
    const int error = navigator_.goTo(folder);
    // The folder may have gone since the drop.
    if (error == ErrPathNotFound || error == ErrFileNotFound)
        x_.startS(kNotFoundLine);
    else if (error != 0)
        x_.fail(FatalDrop, error, std::nullopt);
}

bool FileDrop::sameFileHere(const QString& source, const QString& name) const {
    // The dropped entry itself, a second name of it, or the file a dropped link points to; a
    // link here is an entry that the copy replaces.
    return files::sameFile(source, x_.s.folderPath + name);
}

bool FileDrop::replaceableHere(const QString& name) const {
    const QString target = x_.s.folderPath + name;
    return files::fileExists(target) || files::isLink(target);
}

FileDrop::Step FileDrop::handle(const Status& status, const QString& name, const Mode& mode,
                                bool* ok) {
    *ok = status.ok();
    if (*ok) return Step::Next;
    Dialogs& dialogs = *x_.services.dialogs;
    if (isMissing(status)) {
        // The dropped file went away before the menu was answered.
        dialogs.messageBox(&x_.form, mode.title, moveVanishedText(name), MsgIcon::Warning,
                           MsgButtons::Ok);
        return Step::Next;
    }
    if (status.error == ErrPathFileAccess) {
        dialogs.messageBox(&x_.form, mode.title, kReadOnlyText, MsgIcon::Warning, MsgButtons::Ok);
        return Step::Next;
    }
    x_.fail(mode.fatal, status.error, std::nullopt);
    return Step::Ended;
}

FileDrop::Step FileDrop::copyOne(const QString& source, const Mode& mode) {
    Dialogs& dialogs = *x_.services.dialogs;
    const QString name = droppedFileName(source);
    const QString target = x_.s.folderPath + name;
    // A file dropped from the current folder would be copied onto itself: leave it be.
    if (sameFileHere(source, name)) {
        dialogs.messageBox(&x_.form, mode.title, sameFileText(name), MsgIcon::Warning,
                           MsgButtons::Ok);
        return Step::Next;
    }
    if (replaceableHere(name) &&
        dialogs.messageBox(&x_.form, kOverwriteTitle, overwriteText(false, name), MsgIcon::None,
                           MsgButtons::YesNo) != MsgResult::Yes)
        return Step::Next;
    // The copy replaces an existing file only once it is whole.
    bool ok = false;
    return handle(files::copyFile(source, target), name, mode, &ok);
}

void FileDrop::copyHere() {
    const Mode mode{kDropCopyTitle, FatalDropMenuCopy};
    for (const QString& source : std::as_const(dropList_))
        if (copyOne(source, mode) == Step::Ended) return;
    if (x_.reLoad) x_.reLoad();
    x_.startS(doneLine(false, x_.s.folderPath));
}

void FileDrop::moveHere() {
    const Mode mode{kDropMoveTitle, FatalDropMenuMove};
    Dialogs& dialogs = *x_.services.dialogs;
    for (const QString& source : std::as_const(dropList_)) {
        const QString name = droppedFileName(source);
        const QString target = x_.s.folderPath + name;
        bool ok = false;

        Status status;
        // A dropped link moves as the entry it is; its file stays where it is.
        const int word = files::entryAttributes(source, &status);
        if (!status) {
            if (handle(status, name, mode, &ok) == Step::Ended) return;
            continue;
        }
        // Any read-only file, whatever its other bits, stays where it is.
        if ((word & files::AttrReadOnly) != 0) {
            if (dialogs.messageBox(&x_.form, kMoveTitle, readOnlySourceText(name), MsgIcon::None,
                                   MsgButtons::YesNo) != MsgResult::Yes)
                continue;
            if (copyOne(source, mode) == Step::Ended) return;
            continue;
        }
        if (sameFileHere(source, name)) {
            dialogs.messageBox(&x_.form, mode.title, sameFileText(name), MsgIcon::Warning,
                               MsgButtons::Ok);
            continue;
        }
        if (replaceableHere(name) &&
            dialogs.messageBox(&x_.form, kOverwriteTitle, overwriteText(true, name), MsgIcon::None,
                               MsgButtons::YesNo) != MsgResult::Yes)
            continue;

        // The dropped file goes only after its copy is complete.
        if (handle(files::copyFile(source, target), name, mode, &ok) == Step::Ended) return;
        if (!ok) continue;
        const Status killed = files::killFile(source);
        if (killed.error == ErrPathFileAccess) {
            // Its folder cannot be written (a read-only medium): the copy stays as well.
            dialogs.messageBox(&x_.form, mode.title, notDeletedText(name), MsgIcon::Warning,
                               MsgButtons::Ok);
        } else if (!killed && !isMissing(killed)) {
            x_.fail(mode.fatal, killed.error, std::nullopt);
            return;
        }
    }
    if (x_.reLoad) x_.reLoad();
    x_.startS(doneLine(true, x_.s.folderPath));
}

}  // namespace mofu
