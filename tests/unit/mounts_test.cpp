/*
 * Tests the path from raw mount-table bytes to a volume list. parseMountTable turns each line into
 * a MountEntry, and classifyDriveType and isPseudoFileSystem judge single entries.
 * volumesFromMounts drops pseudo entries and builds the list with root first, while rootOfPath and
 * diskOfPartition map a path to its mount and a partition to its disk. fakeRemovable answers
 * removability by device prefix, so the expectations do not depend on the machine's disks.
 * SystemVolumes is then checked against a mount table and per-disk removable files written under a
 * temporary directory, and finally against the running system.
 */
#include "platform/mounts.h"
#include "platform/system_volumes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace mofu {
namespace {

// /dev/sdb* and /dev/sdd* are removable sticks, /dev/sda* a fixed disk; nothing else is known.
std::optional<bool> fakeRemovable(const QString& device) {
    // Devices it does not know get nullopt, so classification must fall back on other clues:
    // /dev/sdc1 under /media or /run/media still comes out removable in the type cases below.
    if (device.startsWith("/dev/sdb") || device.startsWith("/dev/sdd")) return true;
    if (device.startsWith("/dev/sda")) return false;
    return std::nullopt;
}

// Fields are separated by blanks, so blanks and control characters inside a field arrive as a
// backslash and three octal digits (\040 space, \011 tab, \012 newline, \134 backslash). The blank
// line and the one-field garbage line yield nothing, and the last line parses without a final
// newline.
TEST(MountTable, ParsesFieldsAndEscapes) {
    const QByteArray table =
        "/dev/sdb1 /media/me/My\\040Stick vfat rw,nosuid 0 0\n"
        "\n"
        "garbage\n"
        "//srv/a\\040b /mnt/tab\\011back\\134slash\\012nl cifs rw 0 0\n"
        "/dev/sdc1 /mnt/\xE5\x86\x99\xE7\x9C\x9F ext4 rw 0 0\n"
        "/dev/sdc2 /mnt/odd\\9 ext4 rw 0 0";
    const QList<MountEntry> entries = parseMountTable(table);
    // Six lines in, four entries out: only the blank line and the garbage line are dropped.
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].device, "/dev/sdb1");
    EXPECT_EQ(entries[0].mountPoint, "/media/me/My Stick");
    EXPECT_EQ(entries[0].fsType, "vfat");
    EXPECT_EQ(entries[1].device, "//srv/a b");
    EXPECT_EQ(entries[1].mountPoint, "/mnt/tab\tback\\slash\nnl");
    EXPECT_EQ(entries[2].mountPoint, QString::fromUtf8("/mnt/写真"));
    EXPECT_EQ(entries[3].mountPoint, "/mnt/odd\\9");  // not an escape: kept as it is
}

struct TypeCase {
    const char* line;
    int expected;
};

// Lets gtest name a failing parameter by its table line instead of dumping the struct's bytes.
void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << c.line;
}

class DriveTypeOfMount : public ::testing::TestWithParam<TypeCase> {};

TEST_P(DriveTypeOfMount, Classifies) {
    const QList<MountEntry> entries = parseMountTable(GetParam().line);
    // Each case line must parse to exactly one entry before it is classified.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(classifyDriveType(entries[0], fakeRemovable), GetParam().expected) << GetParam().line;
}

// The file system type decides the remote, optical and RAM cases even under /media, where nfs4 is
// still remote. Block devices then go by removability, and /dev/sdc1, for which fakeRemovable has
// no answer, counts as removable when mounted under /media or /run/media. overlay and an
// unrecognised fuse.* type stay unknown, while fuse.sshfs is remote.
INSTANTIATE_TEST_SUITE_P(
    Lines, DriveTypeOfMount,
    ::testing::Values(TypeCase{"/dev/sda1 / ext4 rw 0 0", DriveFixed},
                      TypeCase{"/dev/nvme0n1p2 /home btrfs rw 0 0", DriveFixed},
                      TypeCase{"/dev/mapper/vg-data /srv xfs rw 0 0", DriveFixed},
                      TypeCase{"/dev/sda2 /mediafiles ext4 rw 0 0", DriveFixed},
                      TypeCase{"/dev/sda3 /mnt/win fuseblk rw 0 0", DriveFixed},
                      TypeCase{"/dev/sdb1 /mnt/usb vfat rw 0 0", DriveRemovable},
                      TypeCase{"/dev/sdd1 /mnt/usb\\040two exfat rw 0 0", DriveRemovable},
                      TypeCase{"/dev/sdc1 /media/me/STICK vfat rw 0 0", DriveRemovable},
                      TypeCase{"/dev/sdc1 /run/media/me/STICK exfat rw 0 0", DriveRemovable},
                      TypeCase{"/dev/sr0 /media/me/CD iso9660 ro 0 0", DriveCdRom},
                      TypeCase{"/dev/sr0 /mnt/dvd udf ro 0 0", DriveCdRom},
                      TypeCase{"nas:/export /mnt/nas nfs rw 0 0", DriveRemote},
                      TypeCase{"nas:/export /media/me/nas nfs4 rw 0 0", DriveRemote},
                      TypeCase{"//srv/share /mnt/smb cifs rw 0 0", DriveRemote},
                      TypeCase{"//srv/share /mnt/smb3 smb3 rw 0 0", DriveRemote},
                      TypeCase{"hostshare /mnt/9p 9p rw 0 0", DriveRemote},
                      TypeCase{"me@host:/ /mnt/ssh fuse.sshfs rw 0 0", DriveRemote},
                      TypeCase{"https://dav.example/ /mnt/dav davfs rw 0 0", DriveRemote},
                      TypeCase{"AFS /afs afs rw 0 0", DriveRemote},
                      TypeCase{"tmpfs /tmp tmpfs rw 0 0", DriveRamDisk},
                      TypeCase{"none /mnt/ram ramfs rw 0 0", DriveRamDisk},
                      TypeCase{"overlay / overlay rw 0 0", DriveUnknown},
                      TypeCase{"thing /mnt/thing fuse.thing rw 0 0", DriveUnknown}));

struct PseudoCase {
    const char* fsType;
    const char* mountPoint;
    bool pseudo;
};

// Whether a mount is pseudo depends on type and place together: tmpfs is pseudo under /dev/shm and
// /run but not at /tmp, squashfs under /snap but not at /mnt/image, and overlay under a container
// store but not at /. Places match by whole path components, so /running and /developer are not
// taken as /run or /dev. autofs at /mnt/nas is pseudo where nfs4 at the same place is not.
TEST(MountTable, PseudoFileSystems) {
    const PseudoCase cases[] = {
        {"proc", "/proc", true},
        {"sysfs", "/sys", true},
        {"cgroup2", "/sys/fs/cgroup", true},
        {"devpts", "/dev/pts", true},
        {"tmpfs", "/dev/shm", true},
        {"tmpfs", "/run", true},
        {"tmpfs", "/run/user/1000", true},
        {"fuse.gvfsd-fuse", "/run/user/1000/gvfs", true},
        {"overlay", "/var/lib/docker/overlay2/abc/merged", true},
        {"squashfs", "/snap/core22/864", true},
        {"autofs", "/mnt/nas", true},
        {"overlay", "/", false},
        {"ext4", "/", false},
        {"squashfs", "/mnt/image", false},
        {"tmpfs", "/tmp", false},
        {"vfat", "/run/media/me/STICK", false},
        {"ext4", "/running", false},
        {"ext4", "/developer", false},
        {"nfs4", "/mnt/nas", false},
    };
    for (const PseudoCase& c : cases)
        EXPECT_EQ(isPseudoFileSystem(c.fsType, c.mountPoint), c.pseudo)
            << c.fsType << " " << c.mountPoint;
}

// Only the three fields the expectations name are kept, so the defaulted == lets EXPECT_EQ compare
// whole lists.
struct ListedVolume {
    QString rootPath;
    QString name;
    int type;
    bool operator==(const ListedVolume&) const = default;
};

std::vector<ListedVolume> listed(const QList<Volume>& volumes) {
    std::vector<ListedVolume> out;
    for (const Volume& v : volumes)
        out.push_back({v.rootPath, v.name, v.type});
    return out;
}

// Prints a mismatching volume as root, name and type instead of raw bytes.
void PrintTo(const ListedVolume& v, std::ostream* os) {
    *os << v.rootPath.toStdString() << " (" << v.name.toStdString() << ") " << v.type;
}

// Kernel, runtime and snap mounts are all dropped; udev on /dev goes too, although the pseudo
// cases do not list devtmpfs. Each kept volume's rootPath ends in a slash while its name does not.
TEST(VolumeList, DesktopTable) {
    const QByteArray table =
        "sysfs /sys sysfs rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "udev /dev devtmpfs rw 0 0\n"
        "devpts /dev/pts devpts rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "/dev/nvme0n1p2 / ext4 rw 0 0\n"
        "securityfs /sys/kernel/security securityfs rw 0 0\n"
        "tmpfs /dev/shm tmpfs rw 0 0\n"
        "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
        "/dev/loop0 /snap/core22/864 squashfs ro 0 0\n"
        "/dev/nvme0n1p1 /boot/efi vfat rw 0 0\n"
        "tmpfs /tmp tmpfs rw 0 0\n"
        "tmpfs /run/user/1000 tmpfs rw 0 0\n"
        "/dev/sdb1 /media/me/My\\040Stick vfat rw 0 0\n"
        "nas:/home /mnt/nas nfs4 rw 0 0\n"
        "/dev/sr0 /media/me/CD iso9660 ro 0 0\n"
        "/dev/sdc1 /mnt/data ext4 rw 0 0\n"
        "/dev/sdd1 /mnt/data ext4 rw 0 0\n";  // mounted over the line above
    // An empty label adds nothing to the name; the one for /dev/sdb1 is appended in brackets.
    const auto label = [](const QString& device) {
        return device == "/dev/sdb1" ? QStringLiteral("STICK") : QString();
    };
    // After the root, entries come sorted by path. /mnt/data appears twice but is listed once,
    // typed by the later line: /dev/sdd1 is removable, while /dev/sdc1 would get no answer from
    // fakeRemovable.
    const std::vector<ListedVolume> expected = {
        {"/", "/", DriveFixed},
        {"/boot/efi/", "/boot/efi", DriveFixed},
        {"/media/me/CD/", "/media/me/CD", DriveCdRom},
        {"/media/me/My Stick/", "/media/me/My Stick [STICK]", DriveRemovable},
        {"/mnt/data/", "/mnt/data", DriveRemovable},
        {"/mnt/nas/", "/mnt/nas", DriveRemote},
        {"/tmp/", "/tmp", DriveRamDisk},
    };
    EXPECT_EQ(listed(volumesFromMounts(parseMountTable(table), fakeRemovable, label)), expected);
}

// Root is listed even when what is mounted there cannot be classified: overlay gives DriveUnknown.
// /dev/vda at /data comes out fixed although fakeRemovable has no answer for it, and the tmpfs on
// /dev is dropped.
TEST(VolumeList, RootIsAlwaysListed) {
    const QByteArray container =
        "proc /proc proc rw 0 0\n"
        "tmpfs /dev tmpfs rw 0 0\n"
        "/dev/vda /data ext4 rw 0 0\n"
        "overlay / overlay rw 0 0\n";
    EXPECT_EQ(
        listed(volumesFromMounts(parseMountTable(container), fakeRemovable)),
        (std::vector<ListedVolume>{{"/", "/", DriveUnknown}, {"/data/", "/data", DriveFixed}}));

    // With no root line in the table, a root entry of unknown type is added ahead of the mounts.
    const QByteArray noRoot = "/dev/sdb1 /mnt/a vfat rw 0 0\n";
    EXPECT_EQ(listed(volumesFromMounts(parseMountTable(noRoot), fakeRemovable)),
              (std::vector<ListedVolume>{{"/", "/", DriveUnknown},
                                         {"/mnt/a/", "/mnt/a", DriveRemovable}}));
    // Empty mounts with an empty removability function still yield the root entry alone.
    EXPECT_EQ(listed(volumesFromMounts({}, {})),
              (std::vector<ListedVolume>{{"/", "/", DriveUnknown}}));
}

// The answer is the deepest mount point that is a whole-component prefix of the path, with a slash
// appended. So /media/ab is not under /media/a, /media/a/bc is under /media/a but not /media/a/b,
// and /media/a/../ab resolves to /media/ab and falls to /. Relative and empty paths have no root,
// and an empty mount list makes / the root of any absolute path.
TEST(VolumeList, RootOfPath) {
    const QList<MountEntry> mounts = {{"/dev/sda1", "/", "ext4"},
                                      {"/dev/sdb1", "/media/a", "vfat"},
                                      {"/dev/sdc1", "/media/a/b", "vfat"},
                                      {"/dev/sdd1", "/mnt/x y", "ext4"}};
    const struct {
        const char* path;
        const char* root;
    } cases[] = {
        {"/home/me/p.jpg", "/"},
        {"/", "/"},
        {"/media/a", "/media/a/"},
        {"/media/a/", "/media/a/"},
        {"/media/a/pic.jpg", "/media/a/"},
        {"/media/ab/pic.jpg", "/"},
        {"/media/a/bc", "/media/a/"},
        {"/media/a/b/c", "/media/a/b/"},
        {"/mnt/x y/z", "/mnt/x y/"},
        {"/media/a/../ab", "/"},
        {"relative/path", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rootOfPath(mounts, c.path), c.root) << c.path;
    EXPECT_EQ(rootOfPath({}, "/anything"), "/");
}

// In these cases trailing digits are stripped after an sd, vd, xvd or hd prefix and lower-case
// letters (sdaa12 gives sdaa; sd1, sdA1 and xsda1 stay). Other names lose a trailing p and digits
// only when a digit precedes the p (nvme0n1p2 gives nvme0n1, 1p2p3 gives 1p2, p1 stays), and sr0
// and dm-0 are kept whole.
TEST(VolumeList, DiskOfPartition) {
    const struct {
        const char* partition;
        const char* disk;
    } cases[] = {
        {"sda1", "sda"},          {"sda", "sda"},         {"sdaa12", "sdaa"},
        {"vdb2", "vdb"},          {"xvda1", "xvda"},      {"hda3", "hda"},
        {"nvme0n1p2", "nvme0n1"}, {"nvme0n1", "nvme0n1"}, {"mmcblk0p1", "mmcblk0"},
        {"mmcblk0", "mmcblk0"},   {"loop0p1", "loop0"},   {"loop0", "loop0"},
        {"sr0", "sr0"},           {"dm-0", "dm-0"},       {"p1", "p1"},
        {"1p2p3", "1p2"},         {"sd1", "sd1"},         {"xvd1", "xvd1"},
        {"sdA1", "sdA1"},         {"xsda1", "xsda1"},     {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(diskOfPartition(c.partition), c.disk) << c.partition;
}

// Makes the parent directories first. ASSERT_TRUE here returns only from this helper, so a failed
// open is recorded as a failure while the calling test goes on.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(SystemVolumes, ReadsTableAndRemovableFlags) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path();
    ASSERT_TRUE(QDir(base).mkpath("my stick"));
    ASSERT_TRUE(QDir(base).mkpath("disk"));
    // A removable file holds 1 or 0 and is looked up under the partition's disk: /dev/sdb1 reads
    // sdb, /dev/nvme0n1p2 reads nvme0n1, and /dev/sdz9 has no file, which gives nullopt.
    writeFile(base + "/sys/block/sdb/removable", "1\n");
    writeFile(base + "/sys/block/nvme0n1/removable", "0\n");
    writeFile(base + "/sys/block/sr0/removable", "1\n");
    writeFile(base + "/hosts", "");
    // Mount points are written as the file name's bytes so the table matches the directories made
    // above; the blank in "my stick" is written as \040.
    const QByteArray b = QFile::encodeName(base);
    writeFile(base + "/mounts",
              "/dev/sda1 / ext4 rw 0 0\n"
              "proc /proc proc rw 0 0\n/dev/sdb1 " +
                  b +
                  "/my\\040stick vfat rw 0 0\n"
                  "/dev/nvme0n1p2 " +
                  b +
                  "/disk ext4 rw 0 0\n"
                  "/dev/sda1 " +
                  b + "/hosts ext4 rw 0 0\n");  // a file bound over a file

    const SystemVolumes volumes(base + "/mounts", base + "/sys/block");
    EXPECT_EQ(volumes.isRemovable("/dev/sdb1"), std::optional<bool>(true));
    EXPECT_EQ(volumes.isRemovable("/dev/nvme0n1p2"), std::optional<bool>(false));
    EXPECT_EQ(volumes.isRemovable("/dev/sr0"), std::optional<bool>(true));
    EXPECT_EQ(volumes.isRemovable("/dev/sdz9"), std::nullopt);

    // Four lines are mounts but three volumes are listed: proc is pseudo, and the mount over the
    // file base/hosts is neither listed nor taken as a root, as rootOf below shows.
    const QList<Volume> list = volumes.list();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].rootPath, "/");
    EXPECT_EQ(list[1].rootPath, base + "/disk/");
    EXPECT_EQ(list[1].type, DriveFixed);
    EXPECT_EQ(list[2].rootPath, base + "/my stick/");
    EXPECT_EQ(list[2].type, DriveRemovable);

    EXPECT_EQ(volumes.rootOf(base + "/my stick/a.jpg"), base + "/my stick/");
    EXPECT_EQ(volumes.rootOf(base + "/hosts"), "/");
    EXPECT_EQ(volumes.rootOf("pictures"), "");
    EXPECT_EQ(volumes.driveType(base + "/my stick/a.jpg"), DriveRemovable);
    EXPECT_EQ(volumes.driveType(base + "/disk"), DriveFixed);
    // /etc/passwd lies under / on /dev/sda1. sda has no removable file here, and that ext4 root of
    // unknown removability still comes out fixed.
    EXPECT_EQ(volumes.driveType("/etc/passwd"), DriveFixed);
    // Paths without a root give DriveNoRoot rather than DriveUnknown.
    EXPECT_EQ(volumes.driveType("pictures/a.jpg"), DriveNoRoot);
    EXPECT_EQ(volumes.driveType(""), DriveNoRoot);

    // Ready means an existing directory: a missing path and the plain file base/hosts are not
    // ready.
    EXPECT_TRUE(volumes.isReady(base + "/my stick/"));
    EXPECT_FALSE(volumes.isReady(base + "/gone/"));
    EXPECT_FALSE(volumes.isReady(base + "/hosts"));
}

// A default-constructed SystemVolumes reads the running system, so the checks are limited to the
// root: it is listed first, it is ready, and it is its own root.
TEST(SystemVolumes, ThisMachineListsRootFirst) {
    const SystemVolumes volumes;
    const QList<Volume> list = volumes.list();
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.first().rootPath, "/");
    EXPECT_TRUE(volumes.isReady("/"));
    EXPECT_EQ(volumes.rootOf("/"), "/");
}

}  // namespace
}  // namespace mofu
