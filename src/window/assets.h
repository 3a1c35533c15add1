#pragma once
// The program's own pictures, compiled in already decoded (see raw_asset.h), and the style's
// folder icon, read by Qt's built-in PNG reader alone: read any other way, Qt asks every image
// format plugin whether it reads "png" first, which loads all of them (and their libraries)
// before the first window is shown.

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
