#pragma once
// Setting the desktop background through the running desktop's own settings tools.

#include <QList>
#include <QStringList>

#include <functional>

#include "platform/services.h"

namespace mofu {

// The commands (program first, then its arguments) that make `imagePath` the background,
// centred or tiled, on the desktop named by XDG_CURRENT_DESKTOP (`desktop`, a ":"-separated
// list whose first known name wins). `programExists` says whether a program is installed;
// `xfceProperties` lists the xfce4-desktop channel's properties and is asked only on XFCE.
// A desktop whose tool is missing, or an unknown one, falls back to feh when it is installed;
// otherwise the list is empty.
QList<QStringList> wallpaperCommands(const QString& desktop, const QString& imagePath, bool tiled,
                                     const std::function<bool(const QString&)>& programExists,
                                     const std::function<QStringList()>& xfceProperties = {});

class DesktopWallpaper : public Wallpaper {
public:
    void set(const QString& imagePath, bool tiled) override;
};

}  // namespace mofu
