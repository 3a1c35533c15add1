#pragma once
// Reading a folder for the folder and file lists: names only, sorted, read from the disk once
// where two lists ask for the same folder one after the other.

#include <QString>
#include <QStringList>

#include "platform/errors.h"

namespace mofu {

// What one read of a folder yields: names only, sorted by name without regard to case.
class PatternMatcher;

struct FolderEntries {
    QStringList files;    // regular files and links to them, hidden ones included
    QStringList folders;  // folders and links to them, hidden ones included
    int error = ErrNone;  // 76 when the folder is missing or not a folder
};

// Reads `folder` once. Only entries whose type the directory read does not tell (links and
// file systems without entry types) are looked at further. Sockets, FIFOs, devices and dangling
// links are in neither list.
// With a `filter`, only the files whose names it matches are kept (before sorting).
FolderEntries readFolder(const QString& folder, const PatternMatcher* filter = nullptr);

// `path` made absolute and clean, without a trailing "/" except for the root "/".
QString normalFolderPath(const QString& path);

// Starts reading `folder` on a thread of its own, for a read of it that is known to come (the
// folder named on the command line, while the program starts). The first readFolder() of that
// folder takes the result, unless the folder has changed since.
void readFolderAhead(const QString& folder);

}  // namespace mofu
