#include "window/assets.h"

#include <QResource>
#include <QStyle>

#include "window/raw_asset.h"

namespace mofu {

namespace {

// A picture compiled in decoded and uncompressed: the image is the program's own data, not a copy.
QImage rawPicture(const QString& path) {
    const QResource raw(path);
    if (!raw.isValid() || raw.compressionAlgorithm() != QResource::NoCompression) return {};
    return raw_asset::decode(raw.data(), raw.size());
}

}  // namespace

QImage assetImage(QLatin1String name) {
    return rawPicture(QStringLiteral(":/assets/%1.raw").arg(name));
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
    QIcon icon;
    for (const QLatin1String size :
         {QLatin1String("16"), QLatin1String("32"), QLatin1String("128")}) {
        const QImage closed =
            rawPicture(QLatin1String(":/assets/qt/dirclosed-") + size + QLatin1String(".raw"));
        const QImage open =
            rawPicture(QLatin1String(":/assets/qt/diropen-") + size + QLatin1String(".raw"));
        if (closed.isNull() || open.isNull()) return style->standardIcon(QStyle::SP_DirIcon);
        icon.addPixmap(QPixmap::fromImage(closed), QIcon::Normal, QIcon::Off);
        icon.addPixmap(QPixmap::fromImage(open), QIcon::Normal, QIcon::On);
    }
    return icon;
}

}  // namespace mofu
