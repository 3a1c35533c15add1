#pragma once
#include <QString>

namespace mofu {

// The program's folder ("/"-terminated): the executable's folder when it is writable (a
// portable copy, the build tree), otherwise $XDG_CONFIG_HOME/mofu-viewer/, created on use.
QString resolveAppFolder(const QString& executableFolder);

}  // namespace mofu
