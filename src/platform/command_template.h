#pragma once
// Turning a command-line template (a launcher slot's, a desktop entry's Exec) into an argument
// list. Nothing here goes through a shell: the result is handed to the program as separate
// arguments.

#include <QString>
#include <QStringList>

namespace mofu {

// Splits `templ` into arguments the way a POSIX shell splits words, without any expansion:
// blanks separate arguments; '...' keeps everything literally; "..." keeps everything, with a
// backslash escaping only \ " $ ` and newline; outside quotes a backslash makes the next
// character literal. An unclosed quote runs to the end. "" and '' give an empty argument.
QStringList splitCommandLine(const QString& templ);

// The arguments for starting a launcher application on `picturePath`: `templ` is split as by
// splitCommandLine, then the first "*" (one not escaped with a backslash) is replaced by the
// picture path inside the argument that holds it, so the path stays exactly one argument
// whatever blanks or quotes it contains. Later stars stay as they are. The template "No" (the
// not-set marker) and an empty template give no arguments.
QStringList launcherArguments(const QString& templ, const QString& picturePath);

}  // namespace mofu
