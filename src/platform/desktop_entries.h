#pragma once
// Finding an application's icon through the desktop entries (.desktop files) that name it.
// Everything here works on given folders, so it can be tried on a folder of sample entries.

#include <QString>
#include <QStringList>

#include <optional>

namespace mofu {

struct DesktopEntry {
    QString exec;
    QString tryExec;
    QString icon;
    bool hidden = false;
};

// The keys of the [Desktop Entry] group of a .desktop file's text; nullopt when it has none.
std::optional<DesktopEntry> parseDesktopEntry(const QString& text);

// The program an Exec value starts: its first word after unquoting, skipping a leading "env"
// and its NAME=value words.
QString execProgram(const QString& exec);

// Whether the program word of an entry (a bare name or a path) stands for `programPath`: the
// same file, or the same file name (also the name the path resolves to through links).
bool programMatches(const QString& execWord, const QString& programPath);

// The Icon value of the first desktop entry in `applicationDirs` (searched in order, their
// subfolders too; an entry in an earlier folder hides one with the same id in a later folder)
// whose Exec or TryExec names `programPath`. Hidden entries are skipped. "" when none.
QString iconNameForProgram(const QString& programPath, const QStringList& applicationDirs);

// The file for an icon name: the value itself when it is an absolute path to a file; otherwise
// <theme dir>/<size>/apps/<name>.{png,svg,svgz,xpm} in `themeDirs` (hicolor-style folders, the
// size nearest 32 × 32 first, larger before smaller), then <dir>/<name>.{png,svg,xpm} in
// `pixmapDirs`. "" when there is none.
QString findIconFile(const QString& iconName, const QStringList& themeDirs,
                     const QStringList& pixmapDirs);

}  // namespace mofu
