#include "app/app_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace mofu {

namespace {
QString withSlash(QString path) {
    if (!path.endsWith('/')) path += '/';
    return path;
}
}  // namespace

QString resolveAppFolder(const QString& executableFolder) {
    const QString exe = QDir(executableFolder).absolutePath();
    if (::access(QFile::encodeName(exe).constData(), W_OK) == 0) return withSlash(exe);
    const QString config =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/mofu-viewer";
    QDir().mkpath(config);
    return withSlash(config);
}

}  // namespace mofu
