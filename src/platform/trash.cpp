#include "platform/trash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/files.h"

namespace mofu::files {

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

QString parentOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString below(const QString& folder, const QString& name) {
    return (folder == QLatin1String("/") ? QString() : folder) + u'/' + name;
}

// The device of `path`, or of its nearest ancestor that exists.
bool deviceOfNearest(QString path, dev_t* device) {
    struct stat st;
    while (::stat(native(path).constData(), &st) != 0) {
        if (path == QLatin1String("/")) return false;
        path = parentOf(path);
    }
    *device = st.st_dev;
    return true;
}

// The top folder of the volume `device` that holds `folder`.
QString topFolder(QString folder, dev_t device) {
    while (folder != QLatin1String("/")) {
        const QString up = parentOf(folder);
        struct stat st;
        if (::stat(native(up).constData(), &st) != 0 || st.st_dev != device) break;
        folder = up;
    }
    return folder;
}

// A folder of this user's, made when missing; a link or another's folder is refused.
bool ownFolder(const QString& path) {
    const QByteArray name = native(path);
    (void)::mkdir(name.constData(), 0700);
    struct stat st;
    return ::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

struct Place {
    QString folder;  // the trash folder; empty when there is none
    QString top;     // the volume's top folder for a volume's own trash; empty for the home trash
};

Place trashFor(const QString& file, dev_t device) {
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!dataHome.startsWith(u'/')) dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    const QString home = QDir::cleanPath(dataHome + QStringLiteral("/Trash"));
    dev_t homeDevice = 0;
    if (deviceOfNearest(home, &homeDevice) && homeDevice == device) {
        // The home volume has only the home trash: when it cannot be made, there is none.
        if (QDir().mkpath(home) && ownFolder(home)) return {home, {}};
        return {};
    }
    const QString top = topFolder(parentOf(file), device);
    const QString uid = QString::number(::getuid());
    // A shared trash set up by the administrator must be a real, sticky folder.
    const QString shared = below(top, QStringLiteral(".Trash"));
    struct stat st;
    if (::lstat(native(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
        (st.st_mode & S_ISVTX) && ownFolder(below(shared, uid)))
        return {below(shared, uid), top};
    const QString own = below(top, QStringLiteral(".Trash-") + uid);
    if (ownFolder(own)) return {own, top};
    return {};
}

// `name`, numbered from the second try on, short enough for its ".trashinfo" file.
QString trashName(const QString& name, int attempt) {
    const QString number = attempt > 1 ? u'.' + QString::number(attempt) : QString();
    QString base = name;
    while (!base.isEmpty() && native(base + number + QStringLiteral(".trashinfo")).size() > 255) {
        base.chop(1);
        if (!base.isEmpty() && base.back().isHighSurrogate()) base.chop(1);
    }
    return base + number;
}

}  // namespace

bool moveToTrash(const QString& path) {
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    struct stat entry;
    if (::lstat(native(file).constData(), &entry) != 0) return false;
    const Place place = trashFor(file, entry.st_dev);
    if (place.folder.isEmpty()) return false;
    const QString filesFolder = place.folder + QStringLiteral("/files");
    const QString infoFolder = place.folder + QStringLiteral("/info");
    if (!ownFolder(filesFolder) || !ownFolder(infoFolder)) return false;

    // The home trash records the whole path, a volume's own trash the path below its top.
    const QString recorded =
        place.top.isEmpty() ? file
                            : file.mid(place.top == QLatin1String("/") ? 1 : place.top.size() + 1);
    const QByteArray info =
        "[Trash Info]\nPath=" + native(recorded).toPercentEncoding("/") +
        "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toLatin1() +
        "\n";
    const QString name = file.mid(file.lastIndexOf(u'/') + 1);
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString kept = trashName(name, attempt);
        // The information file comes first and claims the name.
        const QByteArray infoPath = native(infoFolder + u'/' + kept + QStringLiteral(".trashinfo"));
        const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const bool written = ::write(fd, info.constData(), size_t(info.size())) == info.size();
        const bool closed = ::close(fd) == 0;
        const Status moved = written && closed ? moveFile(file, filesFolder + u'/' + kept)
                                               : Status{ErrPathFileAccess};
        if (moved) return true;
        ::unlink(infoPath.constData());
        // Only a name taken in files/ (without its information) is worth another try.
        struct stat taken;
        if (!written || !closed ||
            ::lstat(native(filesFolder + u'/' + kept).constData(), &taken) != 0)
            return false;
    }
    return false;
}

bool trashReaches(const QString& folder) {
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    struct stat st;
    if (::stat(native(clean).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // Any name in the folder: only its volume and the folders above it count.
    return !trashFor(below(clean, QStringLiteral("x")), st.st_dev).folder.isEmpty();
}

}  // namespace mofu::files
