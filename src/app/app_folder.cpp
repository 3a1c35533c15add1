#include "app/app_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#ifndef MOFU_INSTALL_BINDIR
#define MOFU_INSTALL_BINDIR "/usr/local/bin"
#endif

namespace mofu {

namespace {

QString withSlash(QString path) {
    if (!path.endsWith('/')) path += '/';
    return path;
}

// Symlinks resolved, so /bin and /usr/bin (merged /usr) count as one folder.
QString canonical(const QString& folder) {
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : resolved;
}

}  // namespace

QString resolveAppFolder(const QString& executableFolder, const QStringList& installBinFolders,
                         const QString& configFolder) {
    const QString exe = QDir(executableFolder).absolutePath();
    if (QFileInfo(QDir(exe).filePath(QStringLiteral("Mofu.ini"))).isFile()) return withSlash(exe);

    const QString here = canonical(exe);
    bool installed = ::access(QFile::encodeName(exe).constData(), W_OK) != 0;
    for (const QString& bin : installBinFolders)
        installed = installed || canonical(bin) == here;
    if (!installed) return withSlash(exe);

    QDir().mkpath(configFolder);
    return withSlash(QDir(configFolder).absolutePath());
}

QString resolveAppFolder(const QString& executableFolder) {
    const QStringList bins{QStringLiteral(MOFU_INSTALL_BINDIR), QStringLiteral("/usr/bin"),
                           QStringLiteral("/usr/local/bin"), QStringLiteral("/bin")};
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/mofu-viewer");
    return resolveAppFolder(executableFolder, bins, config);
}

QString startFolderFor(const QString& appFolder, const QString& executableFolder,
                       const QString& picturesFolder, const QString& homeFolder) {
    if (canonical(appFolder) == canonical(executableFolder)) return withSlash(appFolder);
    if (!picturesFolder.isEmpty() && QFileInfo(picturesFolder).isDir())
        return withSlash(QDir(picturesFolder).absolutePath());
    return withSlash(QDir(homeFolder).absolutePath());
}

QString startFolderFor(const QString& appFolder, const QString& executableFolder) {
    // Qt reads user-dirs.dirs itself, as xdg-user-dir does, without starting a process.
    return startFolderFor(appFolder, executableFolder,
                          QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                          QDir::homePath());
}

}  // namespace mofu
