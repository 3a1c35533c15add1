#include "platform/system_volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <cerrno>

namespace mofu {

namespace {

// udev writes odd characters of a label as \xHH.
QString decodeUdevName(const QString& name) {
    QByteArray bytes = QFile::encodeName(name);
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\\' && i + 3 < bytes.size() && bytes.at(i + 1) == 'x') {
            bool ok = false;
            const int value = bytes.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.append(bytes.at(i));
    }
    return QString::fromUtf8(out);
}

QString canonicalDevice(const QString& device) {
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return canonical.isEmpty() ? device : canonical;
}

}  // namespace

SystemVolumes::SystemVolumes()
    : SystemVolumes(QStringLiteral("/proc/self/mounts"), QStringLiteral("/sys/block")) {}

SystemVolumes::SystemVolumes(QString mountTablePath, QString sysBlockPath)
    : mountTablePath_(std::move(mountTablePath)), sysBlockPath_(std::move(sysBlockPath)) {
    // The kernel's table tells a watcher of every mount and unmount (an exceptional condition
    // on an open descriptor), so it is read again only then. Other tables are always read.
    if (mountTablePath_.startsWith(QStringLiteral("/proc/")))
        watch_ = ::open(QFile::encodeName(mountTablePath_).constData(), O_RDONLY | O_CLOEXEC);
}

SystemVolumes::~SystemVolumes() {
    if (watch_ >= 0) ::close(watch_);
}

QList<MountEntry> SystemVolumes::mounts() const {
    if (watch_ >= 0) {
        pollfd fd{watch_, POLLPRI, 0};
        const bool changed = ::poll(&fd, 1, 0) != 0;  // also re-read when poll itself fails
        if (!cached_ || changed) {
            cachedMounts_ = readMounts();
            cached_ = true;
        }
        return cachedMounts_;
    }
    return readMounts();
}

QList<MountEntry> SystemVolumes::readMounts() const {
    QFile file(mountTablePath_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // /proc files report no size: read until the end.
    QList<MountEntry> visible = visibleMounts(parseMountTable(file.readAll()));
    // Only local mounts are looked at: asking a dead network share would hang.
    visible.removeIf([](const MountEntry& e) {
        return e.mountPoint != u"/" && e.device.startsWith(QStringLiteral("/dev/")) &&
               !QFileInfo(e.mountPoint).isDir();
    });
    return visible;
}

std::optional<bool> SystemVolumes::isRemovable(const QString& device) const {
    const QString name = QFileInfo(canonicalDevice(device)).fileName();
    if (name.isEmpty()) return std::nullopt;
    for (const QString& disk : {name, diskOfPartition(name)}) {
        QFile flag(sysBlockPath_ + u'/' + disk + QStringLiteral("/removable"));
        if (!flag.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = flag.readAll().trimmed();
        if (text == "1") return true;
        if (text == "0") return false;
    }
    return std::nullopt;
}

QString SystemVolumes::labelOf(const QString& device) const {
    if (!device.startsWith(QStringLiteral("/dev/"))) return {};
    const QString target = canonicalDevice(device);
    const QDir labels(QStringLiteral("/dev/disk/by-label"));
    for (const QFileInfo& link : labels.entryInfoList(QDir::System | QDir::Files)) {
        if (link.canonicalFilePath() == target) return decodeUdevName(link.fileName());
    }
    return {};
}

QList<Volume> SystemVolumes::list() const {
    return volumesFromMounts(
        mounts(), [this](const QString& device) { return isRemovable(device); },
        [this](const QString& device) { return labelOf(device); });
}

QString SystemVolumes::rootOf(const QString& path) const {
    return rootOfPath(mounts(), path);
}

int SystemVolumes::driveType(const QString& path) const {
    const QList<MountEntry> entries = mounts();
    const QString root = rootOfPath(entries, path);
    if (root.isEmpty()) return DriveNoRoot;
    const QString mountPoint = root == u"/" ? root : root.chopped(1);
    for (const MountEntry& e : entries) {
        if (e.mountPoint == mountPoint)
            return classifyDriveType(e,
                                     [this](const QString& device) { return isRemovable(device); });
    }
    return DriveUnknown;  // "/" missing from the table
}

bool SystemVolumes::isReady(const QString& rootPath) const {
    // Listing, not just opening, is what fails on a drive without its medium.
    DIR* dir = ::opendir(QFile::encodeName(rootPath).constData());
    if (!dir) return false;
    errno = 0;
    const bool listed = ::readdir(dir) != nullptr || errno == 0;
    ::closedir(dir);
    return listed;
}

}  // namespace mofu
