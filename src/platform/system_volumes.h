#pragma once
// The volumes of this machine, read from the kernel's mount table whenever it has changed, so
// that a stick plugged in while the program runs shows up.

#include <QString>

#include <optional>

#include "platform/mounts.h"
#include "platform/services.h"

namespace mofu {

class SystemVolumes : public Volumes {
public:
    SystemVolumes();
    // Reads another mount table and block-device folder (for tests).
    SystemVolumes(QString mountTablePath, QString sysBlockPath);
    ~SystemVolumes() override;
    SystemVolumes(const SystemVolumes&) = delete;
    SystemVolumes& operator=(const SystemVolumes&) = delete;

    QList<Volume> list() const override;
    QString rootOf(const QString& path) const override;
    int driveType(const QString& path) const override;
    bool isReady(const QString& rootPath) const override;

    // Whether the block device `device` is removable, from <sysBlock>/<disk>/removable; links
    // such as /dev/disk/by-uuid/… are followed, and a partition is judged by its disk.
    std::optional<bool> isRemovable(const QString& device) const;

private:
    // The visible mounts, without files bind-mounted over files (containers do that to
    // /etc/hosts and friends).
    QList<MountEntry> mounts() const;
    QList<MountEntry> readMounts() const;
    QString labelOf(const QString& device) const;

    QString mountTablePath_;
    QString sysBlockPath_;
    int watch_ = -1;  // open on the kernel's table to learn of changes
    mutable bool cached_ = false;
    mutable QList<MountEntry> cachedMounts_;
};

}  // namespace mofu
