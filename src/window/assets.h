#pragma once
// The program's own pictures and the style's folder pictures, compiled in already decoded (see
// raw_asset.h): no image reader, and so none of Qt's image format plugins and their libraries,
// is loaded for them before the first window is shown.

#include <QIcon>
#include <QImage>
#include <QPixmap>

class QStyle;

namespace mofu {

QImage assetImage(QLatin1String name);
QPixmap assetPixmap(QLatin1String name);
QIcon assetIcon(QLatin1String name);

// The style's folder icon for trees. Under the Fusion style and an icon theme without a folder,
// that is Qt's own pair of pictures, built here from the same files without the plugin scan.
QIcon folderIcon(const QStyle* style);

}  // namespace mofu
