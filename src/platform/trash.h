#pragma once
// The desktop's trash (the freedesktop.org trash layout), so that a deleted picture can be taken
// back from the file manager. Qt's own QFile::moveToTrash is not used: where no trash folder can
// be made it moves the file into "files/" under the working directory.

#include <QString>

namespace mofu::files {

// Moves the entry `path` (a file, or a link as the entry it is) into the trash of its volume:
// the home trash ($XDG_DATA_HOME/Trash) for the volume that holds it, otherwise the volume's own
// $topdir/.Trash/$uid or $topdir/.Trash-$uid. Returns false, with nothing changed, when the
// volume has no trash that can be used.
bool moveToTrash(const QString& path);

// Whether entries of `folder` go to a trash when they are deleted. The trash folder is made
// where it may be, as the first deletion would make it.
bool trashReaches(const QString& folder);

}  // namespace mofu::files
