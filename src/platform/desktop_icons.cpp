#include "platform/desktop_icons.h"

#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QStandardPaths>

#include "platform/desktop_entries.h"

namespace mofu {

namespace {

constexpr int kIconSize = 32;

QImage loadIconFile(const QString& file) {
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // Vector icons are drawn straight at the size wanted; pictures are scaled afterwards.
    if (!size.isValid() || size.width() > kIconSize || size.height() > kIconSize)
        reader.setScaledSize(size.isValid() ? size.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio)
                                            : QSize(kIconSize, kIconSize));
    return reader.read();
}

QStringList dataSubdirs(const QString& sub) {
    QStringList dirs;
    for (const QString& base :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        dirs.append(base + sub);
    return dirs;
}

}  // namespace

QImage iconOnBackground(const QImage& icon, QRgb background) {
    QImage out(kIconSize, kIconSize, QImage::Format_RGB32);
    out.fill(QColor::fromRgb(background));
    if (icon.isNull()) return out;
    const QImage scaled =
        icon.size() == QSize(kIconSize, kIconSize)
            ? icon
            : icon.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&out);
    painter.drawImage((kIconSize - scaled.width()) / 2, (kIconSize - scaled.height()) / 2, scaled);
    return out;
}

QImage DesktopIcons::iconFor(const QString& programPath, QRgb background) {
    const QString name = iconNameForProgram(
        programPath, QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
    if (name.isEmpty()) return {};

    QImage icon;
    if (!QDir::isAbsolutePath(name)) {
        // The user's icon theme first; without one, hicolor and the pixmaps folder below.
        const QIcon themed = QIcon::fromTheme(name);
        if (!themed.isNull()) icon = themed.pixmap(kIconSize, kIconSize).toImage();
    }
    if (icon.isNull()) {
        QStringList pixmapDirs = dataSubdirs(QStringLiteral("/pixmaps"));
        if (!pixmapDirs.contains(QStringLiteral("/usr/share/pixmaps")))
            pixmapDirs.append(QStringLiteral("/usr/share/pixmaps"));
        QStringList themeDirs = dataSubdirs(QStringLiteral("/icons/hicolor"));
        if (!themeDirs.contains(QStringLiteral("/usr/share/icons/hicolor")))
            themeDirs.append(QStringLiteral("/usr/share/icons/hicolor"));
        const QString file = findIconFile(name, themeDirs, pixmapDirs);
        if (!file.isEmpty()) icon = loadIconFile(file);
    }
    if (icon.isNull()) return {};
    return iconOnBackground(icon, background);
}

}  // namespace mofu
