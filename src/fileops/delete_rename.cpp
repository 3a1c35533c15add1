/*
 * Deletes the selected entries of the main file list and renames the file on show, from the delete
 * and rename toolbar buttons. Deleting takes two steps: the button only puts a question up through
 * the shared question handler, and deleteSelection runs only when that question is answered yes.
 * It then returns ReloadAfter, so the list is re-read afterwards. Renaming keeps reopening an
 * input box until it gets a usable name or a cancel. It then reloads the folder and selects the
 * result again, with the state's sayLoaded flag set so that the reselection's load stays silent.
 */
#include "fileops/delete_rename.h"

#include "fileops/file_rules.h"
#include "platform/files.h"
#include "platform/services.h"
#include "speech/questions.h"
#include "speech/speech_engine.h"
#include "window/controls.h"
#include "window/fatal_error.h"
#include "window/file_list.h"
#include "window/form1.h"

namespace mofu {

using files::AttrReadOnly;

namespace {

const QString kDeleteTitle = QStringLiteral("ファイルの削除");
const QString kDeleteFailedTitle = QStringLiteral("上書きの失敗");
const QString kDeletedLine =
    QStringLiteral("*08選択されたファイルは*Re*03全て削除されちゃったみたい…。");

const QString kRenameTitle = QStringLiteral("ファイル名の変更");
const QString kBadNameTitle = QStringLiteral("名前の変更");
const QString kBadCharactersText = QStringLiteral("ファイル名には次の文字は使えません。") +
                                   LineBreak + QStringLiteral("　　　　　\\ / : , ; * ? \" < > |");
const QString kBadNameText = QStringLiteral("このファイル名は使えません。");
const QString kExistsTitle = QStringLiteral("ファイル名の変更失敗");
const QString kRenameCancelledLine = QStringLiteral("*01ファイル名の変更はキャンセルされたよ。");
const QString kRenameVanishedLine =
    QStringLiteral("*03名前を変更しようとしたファイルが見つからなくて、*Re名前変更ができないよ…。");
const QString kNoCurrentFileLine = QStringLiteral("*03名前を変更するファイルが選ばれていないよ…。");

// The count comes in as text, taken straight from the label that shows how many entries are
// selected.
QString askDeleteLine(const QString& count) {
    return QStringLiteral("*08選択されている、") + count +
           QStringLiteral("個のファイルを*Re*03全て削除しちゃうの？");
}

QString deleteReadOnlyText(const QString& name) {
    return name + QStringLiteral(" は、読み取り専用ファイルです。") + LineBreak +
           QStringLiteral("削除しますか？");
}

QString deleteVanishedText(const QString& name) {
    return QStringLiteral("削除するファイル ") + name + QStringLiteral("に、アクセスできません。") +
           LineBreak +
           QStringLiteral("別のアプリケーションで削除、または移動された可能せいがあります。");
}

QString renamePrompt(const QString& name, const QString& extension) {
    QString prompt =
        QStringLiteral("新しい名前を入力してね。") + LineBreak + name + QStringLiteral(" -> ???");
    if (!extension.isEmpty()) prompt += u'.' + extension;
    return prompt;
}

QString existsText(const QString& newName) {
    return QStringLiteral("既に ") + newName + QStringLiteral(" と言うファイルが存在しています。") +
           LineBreak + QStringLiteral("別のファイル名を指定しますか？");
}

QString renamedLine(const QString& oldName, const QString& newName) {
    return QStringLiteral("*01") + literalSpeech(oldName) + QStringLiteral("を、*Re") +
           literalSpeech(newName) + QStringLiteral("*Reっていう名前に、変更したよ。*16");
}

}  // namespace

// The yes action is registered here, so deleting never starts from the button itself, only from a
// yes to the question it raises.
DeleteRename::DeleteRename(MainContext& context, Questions& questions, QObject* parent)
    : QObject(parent), x_(context), questions_(questions) {
    connect(x_.c.command6, &QToolButton::clicked, this, &DeleteRename::askDelete);
    connect(x_.c.command9, &QToolButton::clicked, this, &DeleteRename::rename);
    questions_.setYesAction(QuestionDelete, [this] { return deleteSelection(); });
}

void DeleteRename::askDelete() {
    questions_.ask(QuestionDelete, askDeleteLine(x_.c.label11->text()));
}

YesOutcome DeleteRename::deleteSelection() {
    Dialogs& dialogs = *x_.services.dialogs;
    const FileList* list = x_.c.file1;
    // Each selected entry is handled on its own. A "no" to the read-only question skips only that
    // entry, and the loop goes on.
    for (int i = 0; i < list->count(); ++i) {
        if (!list->isSelected(i)) continue;
        const QString name = list->entry(i);
        const QString path = x_.s.folderPath + name;

        Status status;
        // A link is judged as the entry it is: deleting it leaves its file and bits alone.
        const int word = files::entryAttributes(path, &status);
        // Any read-only file is asked about, whatever its other bits: the layer refuses to
        // delete it otherwise.
        const bool readOnly = status && (word & AttrReadOnly) != 0;
        if (readOnly && dialogs.messageBox(&x_.form, kDeleteTitle, deleteReadOnlyText(name),
                                           MsgIcon::None, MsgButtons::YesNo) != MsgResult::Yes)
            continue;
        // Into the trash where the volume has one, so the user can take it back.
        if (status) status = files::discardFile(path, readOnly);
        // A missing entry gives ErrFileNotFound, whether it came from reading the attributes or
        // from the discard. It gets an information box and the next entry is handled.
        if (status.error == ErrFileNotFound) {
            dialogs.messageBox(&x_.form, kDeleteFailedTitle, deleteVanishedText(name),
                               MsgIcon::Information, MsgButtons::Ok);
            continue;
        }
        // Any other failure ends the program, passing the delete question to the fatal handler,
        // and Ended tells the caller not to reload.
        if (!status) {
            x_.fail(FatalDispatcher, status.error, QuestionDelete);
            return YesOutcome::Ended;
        }
    }
    x_.startS(kDeletedLine);
    return YesOutcome::ReloadAfter;
}

void DeleteRename::rename() {
    MainState& s = x_.s;
    FileList* list = x_.c.file1;
    Dialogs& dialogs = *x_.services.dialogs;

    // The file on show is renamed, whichever entry the list's focus has moved to since.
    int oldPosition = -1;
    // The search stops at the first match and does not run at all when no file is on show, which
    // leaves oldPosition at -1.
    for (int i = 0; i < list->count() && oldPosition < 0 && !s.currentFile.isEmpty(); ++i)
        if (list->entry(i) == s.currentFile) oldPosition = i;
    if (oldPosition < 0) {
        x_.startS(kNoCurrentFileLine);
        return;
    }
    // The reselection after the rename loads silently, so the rename's line stays.
    s.sayLoaded = false;
    const QString name = list->entry(oldPosition);
    const QString extension = renameExtension(name);
    QString initial = name;

    // The loop ends only by a rename, a cancel or a failure. After a bad answer, initial holds
    // that answer, so the box reopens with it for correction.
    for (;;) {
        const QString answer =
            dialogs.inputBox(&x_.form, kRenameTitle, renamePrompt(name, extension), initial);
        if (hasForbiddenNameCharacter(answer)) {
            dialogs.messageBox(&x_.form, kBadNameTitle, kBadCharactersText, MsgIcon::Critical,
                               MsgButtons::Ok);
            initial = answer;
            continue;
        }
        // An empty answer counts as a cancel, and the loop exits to reload the folder and reselect
        // the old name.
        if (answer.isEmpty()) {
            x_.startS(kRenameCancelledLine);
            break;
        }
        const QString newName = renamedName(answer, extension);
        if (!isUsableFileName(newName)) {
            dialogs.messageBox(&x_.form, kBadNameTitle, kBadNameText, MsgIcon::Critical,
                               MsgButtons::Ok);
            initial = answer;
            continue;
        }
        const QString target = s.folderPath + newName;
        // A folder of that name blocks the rename as much as a file does.
        if ((files::fileExists(target) || files::isFolder(target)) && newName != name) {
            // A yes asks for another name, and the box reopens with the last rejected answer, or
            // with the old name if none was rejected.
            if (dialogs.messageBox(&x_.form, kExistsTitle, existsText(newName), MsgIcon::None,
                                   MsgButtons::YesNo) != MsgResult::Yes) {
                x_.startS(kRenameCancelledLine);
                // No reselection follows here, so the next load may speak again.
                s.sayLoaded = true;
                return;
            }
            continue;
        }
        const Status status = files::renameFile(s.folderPath + name, target);
        // The file went away after it was listed. The reload drops it from the list, and nothing
        // is reselected.
        if (status.error == ErrFileNotFound) {
            x_.startS(kRenameVanishedLine);
            s.sayLoaded = true;
            if (x_.reLoad) x_.reLoad();
            return;
        }
        if (!status) {
            x_.fail(FatalRename, status.error, std::nullopt);
            return;
        }
        x_.startS(renamedLine(name, newName));
        reloadAndReselect(newName, oldPosition);
        return;
    }
    reloadAndReselect(name, oldPosition);
}

// position is the fallback. If the list now has 4 entries and position is 5, nothing is selected.
void DeleteRename::reloadAndReselect(const QString& name, int position) {
    FileList* list = x_.c.file1;
    if (x_.reLoad) x_.reLoad();
    // The renamed file where the pattern still lists it, else the entry now at its old place.
    for (int i = 0; i < list->count(); ++i)
        if (list->entry(i) == name) position = i;
    if (position < list->count()) list->setSelected(position, true);
    // Only the reselection's load goes unannounced; when there was none, the next one speaks.
    x_.s.sayLoaded = true;
}

}  // namespace mofu
