#pragma once
#include <QString>
#include <QStringList>

namespace mofu {

// The program's folder ("/"-terminated), where Mofu.ini, Names.ini and Mofu.bmp live.
// A portable copy keeps them beside its executable: a Mofu.ini there always means portable, and
// so does any writable folder that is not an install folder (a copy anywhere, the build tree).
// An installed program (its executable in an install bin folder, or in a folder it cannot write)
// keeps them in `configFolder`, created on use, also when run as root.
QString resolveAppFolder(const QString& executableFolder, const QStringList& installBinFolders,
                         const QString& configFolder);

// The same with this build's install bin folder (and the system's bin folders, where a package
// puts the program) and $XDG_CONFIG_HOME/mofu-viewer/.
QString resolveAppFolder(const QString& executableFolder);

// Where the program starts when it is given nothing to open: a portable copy (its program folder
// is the executable's own) in that folder; an installed one in the user's pictures folder where
// it exists, else in the home folder, rather than in its settings folder. Each "/"-terminated.
QString startFolderFor(const QString& appFolder, const QString& executableFolder,
                       const QString& picturesFolder, const QString& homeFolder);

// The same with the desktop's pictures folder (XDG_PICTURES_DIR of user-dirs.dirs) and $HOME.
QString startFolderFor(const QString& appFolder, const QString& executableFolder);

}  // namespace mofu
