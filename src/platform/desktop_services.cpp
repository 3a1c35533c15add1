// The real services of this machine, as the executable hands them to the program.

#include "platform/desktop_clock.h"
#include "platform/desktop_dialogs.h"
#include "platform/desktop_help.h"
#include "platform/desktop_icons.h"
#include "platform/desktop_launcher.h"
#include "platform/desktop_process.h"
#include "platform/desktop_sounds.h"
#include "platform/desktop_wallpaper.h"
#include "platform/services.h"
#include "platform/system_volumes.h"

namespace mofu {

Services makeDesktopServices() {
    Services services;
    services.dialogs = std::make_shared<DesktopDialogs>();
    services.clock = std::make_shared<DesktopClock>();
    services.random = std::make_shared<DesktopRandom>();
    services.sounds = std::make_shared<DesktopSounds>();
    services.launcher = std::make_shared<DesktopLauncher>();
    services.wallpaper = std::make_shared<DesktopWallpaper>();
    services.volumes = std::make_shared<SystemVolumes>();
    services.help = std::make_shared<DesktopHelpViewer>();
    services.icons = std::make_shared<DesktopIcons>();
    services.process = std::make_shared<DesktopProcess>();
    return services;
}

}  // namespace mofu
