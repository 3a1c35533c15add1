#include "platform/desktop_help.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

namespace mofu {

QString writeHelpPage(const QString& folder) {
    QFile source(QString::fromLatin1(kHelpResource));
    if (!source.open(QIODevice::ReadOnly)) return {};
    const QByteArray page = source.readAll();
    if (!QDir().mkpath(folder)) return {};
    const QString target = QDir(folder).filePath(QStringLiteral("index.html"));
    // Written afresh each time (not QFile::copy, which keeps the resource's read-only mode and
    // would then refuse to replace the copy of an older version).
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(page) != page.size() || !out.commit())
        return {};
    return target;
}

void DesktopHelpViewer::open(int context) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QString file = folder.isEmpty() ? QString() : writeHelpPage(folder + QStringLiteral("/help"));
    if (file.isEmpty()) {
        folder =
            QDir::tempPath() + QStringLiteral("/mofu-viewer-help-") + QString::number(::getuid());
        // A shared place: use the folder only when it is ours, never one another user planted.
        QDir().mkpath(folder);
        const QFileInfo info(folder);
        if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid()) return;
        file = writeHelpPage(folder);
    }
    if (file.isEmpty()) return;
    QUrl url = QUrl::fromLocalFile(file);
    if (context > 0) url.setFragment(QStringLiteral("context-") + QString::number(context));
    QDesktopServices::openUrl(url);
}

}  // namespace mofu
