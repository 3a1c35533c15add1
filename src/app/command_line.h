#pragma once
// The one folder or picture file that may be named on the command line.

#include <QString>

namespace mofu {

struct CommandLineTarget {
    enum Kind { None, Folder, File, Invalid };
    Kind kind = None;
    QString folder;    // absolute, ending in "/" (Folder and File)
    QString fileName;  // the file's real name (File)
};

// Removes a trailing then a leading double quote and a trailing "/", makes a relative path
// absolute against `workingFolder`, and looks at what it names. Letter case is kept.
CommandLineTarget parseCommandLine(const QString& commandLine, const QString& workingFolder);

}  // namespace mofu
