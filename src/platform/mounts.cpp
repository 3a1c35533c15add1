#include "platform/mounts.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>

namespace mofu {

namespace {

// True when `path` lies strictly inside the folder `folder` (whole components).
bool isInside(const QString& path, const QString& folder) {
    return path.size() > folder.size() + 1 && path.startsWith(folder) &&
           path.at(folder.size()) == u'/';
}

bool isAtOrInside(const QString& path, const QString& folder) {
    return path == folder || isInside(path, folder);
}

bool isRemovableMediaFolder(const QString& mountPoint) {
    return isInside(mountPoint, QStringLiteral("/media")) ||
           isInside(mountPoint, QStringLiteral("/run/media"));
}

QByteArray unescapeMountField(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c == '\\' && i + 3 < field.size()) {
            const char a = field.at(i + 1);
            const char b = field.at(i + 2);
            const char d = field.at(i + 3);
            auto isOctal = [](char x) { return x >= '0' && x <= '7'; };
            if (isOctal(a) && isOctal(b) && isOctal(d)) {
                out.append(static_cast<char>(((a - '0') << 6) | ((b - '0') << 3) | (d - '0')));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

QString cleanMountPoint(const QString& mountPoint) {
    return QDir::cleanPath(mountPoint);
}

}  // namespace

QList<MountEntry> parseMountTable(const QByteArray& procMounts) {
    QList<MountEntry> entries;
    for (const QByteArray& line : procMounts.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3 || fields.at(0).isEmpty()) continue;
        entries.append(MountEntry{QFile::decodeName(unescapeMountField(fields.at(0))),
                                  QFile::decodeName(unescapeMountField(fields.at(1))),
                                  QString::fromLatin1(fields.at(2))});
    }
    return entries;
}

bool isPseudoFileSystem(const QString& fsType, const QString& mountPoint) {
    const QString mp = cleanMountPoint(mountPoint);
    if (mp == u"/") return false;
    static const QSet<QString> kernelTypes = {
        "proc",     "sysfs",       "cgroup",          "cgroup2",    "devpts",        "devtmpfs",
        "mqueue",   "debugfs",     "tracefs",         "securityfs", "pstore",        "bpf",
        "configfs", "fusectl",     "hugetlbfs",       "autofs",     "binfmt_misc",   "overlay",
        "aufs",     "nsfs",        "efivarfs",        "rpc_pipefs", "nfsd",          "selinuxfs",
        "rootfs",   "fuse.portal", "fuse.gvfsd-fuse", "fuse.lxcfs", "fuse.snapfuse",
    };
    if (kernelTypes.contains(fsType)) return true;
    // Snap packages are squashfs images mounted one per revision.
    if (fsType == u"squashfs" && (isInside(mp, QStringLiteral("/snap")) ||
                                  isInside(mp, QStringLiteral("/var/lib/snapd/snap"))))
        return true;
    if (isRemovableMediaFolder(mp)) return false;
    for (const char* system : {"/proc", "/sys", "/dev", "/run"}) {
        if (isAtOrInside(mp, QString::fromLatin1(system))) return true;
    }
    return false;
}

int classifyDriveType(const MountEntry& entry, const RemovableLookup& removableLookup) {
    static const QSet<QString> remoteTypes = {"nfs", "nfs4",       "cifs",  "smb3", "smbfs",
                                              "9p",  "fuse.sshfs", "davfs", "afs"};
    const QString& type = entry.fsType;
    if (type == u"iso9660" || type == u"udf") return DriveCdRom;
    if (remoteTypes.contains(type)) return DriveRemote;
    if (type == u"tmpfs" || type == u"ramfs") return DriveRamDisk;
    const bool blockDevice = entry.device.startsWith(QStringLiteral("/dev/"));
    if (isRemovableMediaFolder(cleanMountPoint(entry.mountPoint))) return DriveRemovable;
    if (blockDevice) {
        const std::optional<bool> removable =
            removableLookup ? removableLookup(entry.device) : std::nullopt;
        return removable.value_or(false) ? DriveRemovable : DriveFixed;
    }
    return DriveUnknown;
}

QList<MountEntry> visibleMounts(const QList<MountEntry>& entries) {
    QList<MountEntry> out;
    QSet<QString> seen;
    // Walk backwards so that the topmost mount of a mount point is the one kept.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (isPseudoFileSystem(it->fsType, it->mountPoint)) continue;
        const QString mp = cleanMountPoint(it->mountPoint);
        if (seen.contains(mp)) continue;
        seen.insert(mp);
        out.append(MountEntry{it->device, mp, it->fsType});
    }
    std::reverse(out.begin(), out.end());
    return out;
}

QList<Volume> volumesFromMounts(const QList<MountEntry>& entries,
                                const RemovableLookup& removableLookup,
                                const LabelLookup& labelLookup) {
    QList<Volume> volumes;
    bool haveRoot = false;
    for (const MountEntry& e : visibleMounts(entries)) {
        Volume v;
        const bool root = e.mountPoint == u"/";
        haveRoot = haveRoot || root;
        v.rootPath = root ? e.mountPoint : e.mountPoint + u'/';
        v.name = e.mountPoint;
        if (labelLookup) {
            const QString label = labelLookup(e.device);
            if (!label.isEmpty()) v.name += QStringLiteral(" [") + label + u']';
        }
        v.type = classifyDriveType(e, removableLookup);
        volumes.append(v);
    }
    if (!haveRoot) volumes.append(Volume{QStringLiteral("/"), QStringLiteral("/"), DriveUnknown});
    std::stable_sort(volumes.begin(), volumes.end(), [](const Volume& a, const Volume& b) {
        const bool aRoot = a.rootPath == u"/";
        const bool bRoot = b.rootPath == u"/";
        if (aRoot != bRoot) return aRoot;
        const int byCase = a.rootPath.compare(b.rootPath, Qt::CaseInsensitive);
        return byCase != 0 ? byCase < 0 : a.rootPath < b.rootPath;
    });
    return volumes;
}

QString rootOfPath(const QList<MountEntry>& entries, const QString& path) {
    if (!path.startsWith(u'/')) return {};
    const QString clean = QDir::cleanPath(path);
    QString best = QStringLiteral("/");
    for (const MountEntry& e : entries) {
        const QString mp = cleanMountPoint(e.mountPoint);
        if (mp == u"/" || mp.size() <= best.size()) continue;
        if (isAtOrInside(clean, mp)) best = mp;
    }
    return best == u"/" ? best : best + u'/';
}

QString diskOfPartition(const QString& name) {
    // Read by hand rather than by regular expression: the volume list is built before the first
    // window is shown, and compiling an expression costs more than the whole list.
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype end = name.size();
    while (end > 0 && digit(name[end - 1]))
        --end;
    if (end == name.size()) return name;
    const QStringView disk = QStringView(name).left(end);
    // nvme0n1p2, mmcblk0p1, loop0p1, md0p1: the disk name ends in a digit, then "p" and the number.
    if (disk.size() >= 2 && disk.back() == u'p' && digit(disk[disk.size() - 2]))
        return disk.chopped(1).toString();
    // sda1, hdb2, vdc3, xvda1: the classic disk letters, then the number.
    const qsizetype d = disk.startsWith(u"xv")                                          ? 2
                        : !disk.isEmpty() && QStringView(u"shv").contains(disk.front()) ? 1
                                                                                        : -1;
    if (d > 0 && disk.size() > d + 1 && disk[d] == u'd' &&
        std::all_of(disk.begin() + d + 1, disk.end(),
                    [](QChar c) { return c >= u'a' && c <= u'z'; }))
        return disk.toString();
    return name;
}

}  // namespace mofu
