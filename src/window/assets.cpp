#include "window/assets.h"

#include <QImageReader>
#include <QResource>
#include <QStyle>

#include "window/raw_asset.h"
#include "window/warm_up.h"

namespace mofu {

namespace {

QImage readPng(const QString& path) {
    if (std::optional<QImage> decoded = warm_up::picture(path)) return *std::move(decoded);
    QImageReader reader(path, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

}  // namespace

QImage assetImage(QLatin1String name) {
    // Compiled in decoded and uncompressed: the image is the program's own data, not a copy.
    const QResource raw(QStringLiteral(":/assets/%1.raw").arg(name));
    if (!raw.isValid() || raw.compressionAlgorithm() != QResource::NoCompression) return {};
    return raw_asset::decode(raw.data(), raw.size());
}

QPixmap assetPixmap(QLatin1String name) {
    return QPixmap::fromImage(assetImage(name));
}

QIcon assetIcon(QLatin1String name) {
    return QIcon(assetPixmap(name));
}

QIcon folderIcon(const QStyle* style) {
    // Only an icon theme that a desktop chose draws folders: hicolor, the fallback that every
    // desktop shares, holds applications' icons, and asking it reads its whole index.
    const QString theme = QIcon::themeName();
    const bool chosenTheme = !theme.isEmpty() && theme != QLatin1String("hicolor");
    if (style->name() != QLatin1String("fusion") ||
        (chosenTheme && QIcon::hasThemeIcon(QStringLiteral("folder"))))
        return style->standardIcon(QStyle::SP_DirIcon);
    static const QString images = QStringLiteral(":/qt-project.org/styles/commonstyle/images/");
    QIcon icon;
    for (const QLatin1String size :
         {QLatin1String("16"), QLatin1String("32"), QLatin1String("128")}) {
        icon.addPixmap(QPixmap::fromImage(readPng(images + QLatin1String("dirclosed-") + size +
                                                  QLatin1String(".png"))),
                       QIcon::Normal, QIcon::Off);
        icon.addPixmap(QPixmap::fromImage(readPng(images + QLatin1String("diropen-") + size +
                                                  QLatin1String(".png"))),
                       QIcon::Normal, QIcon::On);
    }
    // Qt's own resources missing would be a broken installation: the style then knows best.
    return icon.isNull() ? style->standardIcon(QStyle::SP_DirIcon) : icon;
}

}  // namespace mofu
