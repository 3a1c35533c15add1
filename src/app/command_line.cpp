#include "app/command_line.h"

#include <QDir>
#include <QFileInfo>

#include "platform/files.h"

namespace mofu {

CommandLineTarget parseCommandLine(const QString& commandLine, const QString& workingFolder) {
    QString text = commandLine;
    if (text.endsWith('"')) text.chop(1);
    if (text.startsWith('"')) text.remove(0, 1);
    if (text.size() > 1 && text.endsWith('/')) text.chop(1);
    if (text.isEmpty()) return {};

    const QString path = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(text));
    CommandLineTarget target;
    if (files::isFolder(path)) {
        target.kind = CommandLineTarget::Folder;
        target.folder = path.endsWith('/') ? path : path + '/';
        return target;
    }
    if (!files::fileExists(path)) {
        target.kind = CommandLineTarget::Invalid;
        return target;
    }
    const QFileInfo info(path);
    target.kind = CommandLineTarget::File;
    target.folder = info.absolutePath();
    if (!target.folder.endsWith('/')) target.folder += '/';
    target.fileName = info.fileName();
    return target;
}

}  // namespace mofu
