#pragma once
// The decisions of the file operations that need no widget: where the chooser writes, whether
// copying or moving there is allowed, and what a rename's answer becomes.

#include <QString>

namespace mofu {

// The chooser's destination: the folder list's path with a trailing "/" (the root keeps its one).
QString destinationFolder(const QString& folderListPath);

// Copy and move are offered only when the destination is another folder than the current one,
// so a file is never copied or moved onto itself. Links and "/.." are resolved.
bool copyMoveAllowed(const QString& destination, const QString& folderPath);

// The extension the rename keeps: the text after the last "." that is not the name's first
// character; "" for a name without one ("README", ".bashrc").
QString renameExtension(const QString& name);

// What an accepted rename answer becomes: the answer as typed when it already ends in the
// extension (compared on up to its last three characters, case-insensitively, and only for
// answers longer than three characters), otherwise the answer with "." and the extension.
QString renamedName(const QString& answer, const QString& extension);

// True when the answer holds a character that no file name may hold here: the classic list
// \ / : , ; * ? " < > | and NUL.
bool hasForbiddenNameCharacter(const QString& answer);

// True when `name` can name a file in a folder: not "." or "..", and short enough for the
// file system (255 bytes).
bool isUsableFileName(const QString& name);

}  // namespace mofu
