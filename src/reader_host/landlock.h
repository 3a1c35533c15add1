#pragma once
// Where the kernel has Landlock, the helper may open files for reading only under the folders
// its readers need (libraries and Qt's plugins, fonts and fontconfig's files): not the user's
// own files.

namespace mofu::reader_host {

// Puts the restriction in force for the whole process; false where the kernel has no Landlock
// (the seccomp filter then stands alone).
bool restrictReadsToReaderFolders();

}  // namespace mofu::reader_host
