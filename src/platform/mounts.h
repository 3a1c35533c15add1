#pragma once
// Drives are mounted volumes. These are the pure parts: reading the kernel's mount table,
// deciding which mounts are worth showing, and giving each the classic drive-type number.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "platform/services.h"

namespace mofu {

struct MountEntry {
    QString device;
    QString mountPoint;
    QString fsType;
};

// Whether the block device `device` (a path under /dev) is removable; nullopt when unknown.
using RemovableLookup = std::function<std::optional<bool>(const QString& device)>;
// The label of the file system on `device`, or "" when it has none.
using LabelLookup = std::function<QString(const QString& device)>;

// Parses the text of /proc/self/mounts (or /proc/mounts), decoding the octal escapes (\040 for a
// blank, \011, \012, \134) of the device and the mount point. Malformed lines are skipped.
QList<MountEntry> parseMountTable(const QByteArray& procMounts);

// Whether a mount is plumbing of the system rather than a volume a user would open: kernel
// file systems, container layers, snap images, and anything mounted under /proc, /sys, /dev or
// /run (except removable media under /run/media). "/" is never plumbing.
bool isPseudoFileSystem(const QString& fsType, const QString& mountPoint);

// The drive-type number (DriveType) of a mount. File-system types decide first (CD-ROM, remote,
// RAM disk); then a block device is removable when `removableLookup` says so or it is mounted
// under /media or /run/media, and fixed otherwise; anything else is undetermined.
int classifyDriveType(const MountEntry& entry, const RemovableLookup& removableLookup);

// The mounts worth showing: pseudo file systems left out, and of a mount point mounted more
// than once only the last (topmost) mount kept, at its place.
QList<MountEntry> visibleMounts(const QList<MountEntry>& entries);

// The volume list: the visible mounts, "/" first (added as undetermined when the table lacks
// it), the rest sorted by mount point. A volume's name is its mount point, followed by its
// label in brackets when `labelLookup` knows one.
QList<Volume> volumesFromMounts(const QList<MountEntry>& entries,
                                const RemovableLookup& removableLookup,
                                const LabelLookup& labelLookup = {});

// The mount point, ending in "/", of the mount in `entries` that holds the absolute `path`:
// the longest mount point that is a whole-component prefix of it. "/" holds every absolute
// path; a relative or empty path gives "". The path is taken literally (links not followed).
QString rootOfPath(const QList<MountEntry>& entries, const QString& path);

// The whole-disk name of a partition's kernel name: sda1 → sda, nvme0n1p2 → nvme0n1,
// mmcblk0p1 → mmcblk0. A name that is not a partition comes back unchanged.
QString diskOfPartition(const QString& name);

}  // namespace mofu
