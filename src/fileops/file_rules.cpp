#include "fileops/file_rules.h"

#include "platform/files.h"

namespace mofu {

QString destinationFolder(const QString& folderListPath) {
    if (folderListPath.endsWith(u'/')) return folderListPath;
    return folderListPath + u'/';
}

bool copyMoveAllowed(const QString& destination, const QString& folderPath) {
    return !files::sameFolder(destination, folderPath);
}

QString renameExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 1) return QString();
    return name.mid(dot + 1);
}

QString renamedName(const QString& answer, const QString& extension) {
    // A name that had no extension gets none.
    if (extension.isEmpty()) return answer;
    // Extensions shorter than three characters ("gz") are compared whole.
    const qsizetype tail = qMin<qsizetype>(3, extension.size());
    if (answer.size() > 3 &&
        answer.right(tail).compare(extension.right(tail), Qt::CaseInsensitive) == 0)
        return answer;
    return answer + u'.' + extension;
}

bool hasForbiddenNameCharacter(const QString& answer) {
    static const QString forbidden = QStringLiteral("\\/:,;*?\"<>|");
    for (const QChar ch : answer)
        if (ch.isNull() || forbidden.contains(ch)) return true;
    return false;
}

bool isUsableFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    return name.toUtf8().size() <= 255;
}

}  // namespace mofu
