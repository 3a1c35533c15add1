#include "platform/desktop_launcher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

#include "platform/errors.h"

namespace mofu {

int DesktopLauncher::start(const QString& program, const QStringList& arguments) {
    if (program.isEmpty()) return ErrFileNotFound;
    QString path = program;
    if (!path.contains(u'/')) {
        // A bare name is looked up on PATH, as a user typing it would expect.
        path = QStandardPaths::findExecutable(program);
        if (path.isEmpty()) return ErrFileNotFound;
    }
    const QFileInfo info(path);
    if (!info.exists()) return ErrFileNotFound;
    if (!info.isFile()) return ErrInvalidCall;
    // access() rather than the permission bits: it answers for this user, and for root it
    // still requires an execute bit.
    if (::access(QFile::encodeName(info.absoluteFilePath()).constData(), X_OK) != 0)
        return ErrInvalidCall;
    // startDetached reports a failed exec (a file that is not a program) as false.
    if (!QProcess::startDetached(info.absoluteFilePath(), arguments)) return ErrInvalidCall;
    return ErrNone;
}

}  // namespace mofu
