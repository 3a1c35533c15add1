#include "platform/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

using namespace mofu;
using namespace mofu::files;

namespace {

QByteArray nativeName(const QString& path) {
    return QFile::encodeName(path);
}

bool writeFile(const QString& path, const QByteArray& data, mode_t mode = 0644) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) return false;
    file.close();
    return ::chmod(nativeName(path).constData(), mode) == 0;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every entry of a folder, hidden ones included, so that left-over temporary files show.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

mode_t modeOf(const QString& path) {
    struct stat st;
    return ::stat(nativeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(-1);
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    void write(const QString& name, const QByteArray& data, mode_t mode = 0644) {
        ASSERT_TRUE(writeFile(path(name), data, mode)) << name.toStdString();
    }
    void folder(const QString& name) { ASSERT_TRUE(QDir(dir_.path()).mkdir(name)); }
    void fifo(const QString& name) {
        ASSERT_EQ(::mkfifo(nativeName(path(name)).constData(), 0644), 0);
    }
    void symlink(const QString& target, const QString& name) {
        ASSERT_EQ(::symlink(nativeName(target).constData(), nativeName(path(name)).constData()), 0);
    }
    QStringList entries() const { return entriesOf(dir_.path()); }

    QTemporaryDir dir_;
};

TEST(FilesErrno, MapsErrnoToClassicNumbers) {
    struct Case {
        int e;
        bool folderPartMissing;
        int expected;
    };
    const Case cases[] = {
        {ENOENT, false, 53},
        {ENOENT, true, 76},
        {ENOSPC, false, 61},
        {EDQUOT, false, 61},
        {EACCES, false, 75},
        {EPERM, false, 75},
        {EROFS, false, 75},
        {ETXTBSY, false, 75},
        {EIO, false, 68},
        {ENOMEDIUM, false, 68},
        {ENXIO, false, 68},
        {ENODEV, false, 68},
        {ENOTCONN, false, 68},
        {EHOSTDOWN, false, 68},
        {ESTALE, false, 68},
        {ETIMEDOUT, false, 68},
        {EEXIST, false, 10000 + EEXIST},
        {EINVAL, true, 10000 + EINVAL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorFromErrno(c.e, c.folderPartMissing), c.expected)
            << "errno " << c.e << " (" << std::strerror(c.e) << ")";
}

TEST_F(FilesTest, AttributeWordOfEachKindOfEntry) {
    write("plain", "x");
    write(".hidden", "x");
    write("ro", "x", 0444);
    write(".ro-hidden", "x", 0444);
    folder("sub");
    folder(".hidden-sub");
    fifo("pipe");
    symlink(path("plain"), "link");
    symlink(path("nowhere"), "dangling");

    struct Case {
        const char* name;
        int word;
        bool exists;
        bool isFolder;
    };
    const Case cases[] = {
        {"plain", 32, true, false},    {".hidden", 34, true, false},
        {"ro", 33, true, false},       {".ro-hidden", 35, true, false},
        {"sub", 16, false, true},      {".hidden-sub", 18, false, true},
        {"pipe", 4, false, false},     {"link", 32, true, false},
        {"dangling", 4, false, false},
    };
    for (const Case& c : cases) {
        Status status{99};
        EXPECT_EQ(attributes(path(c.name), &status), c.word) << c.name;
        EXPECT_TRUE(status.ok()) << c.name;
        EXPECT_EQ(fileExists(path(c.name)), c.exists) << c.name;
        EXPECT_EQ(isFolder(path(c.name)), c.isFolder) << c.name;
    }

    const std::pair<const char*, int> missing[] = {
        {"missing", 53}, {"no-folder/missing", 76}, {"plain/missing", 76}};
    for (const auto& [name, error] : missing) {
        Status status;
        EXPECT_EQ(attributes(path(name), &status), -1) << name;
        EXPECT_EQ(status.error, error) << name;
        EXPECT_FALSE(fileExists(path(name))) << name;
    }
}

TEST_F(FilesTest, SetAttributesChangesOnlyTheReadOnlyBit) {
    write("f", "x", 0666);
    ASSERT_TRUE(setAttributes(path("f"), AttrReadOnly | AttrArchive).ok());
    EXPECT_EQ(modeOf(path("f")), mode_t(0444));  // every write bit cleared
    EXPECT_EQ(attributes(path("f")), 33);
    ASSERT_TRUE(setAttributes(path("f"), AttrArchive).ok());
    EXPECT_EQ(modeOf(path("f")), mode_t(0644));  // the owner's write bit back
    EXPECT_EQ(attributes(path("f")), 32);

    // Hiding or showing would be a rename: nothing happens.
    write(".h", "x");
    write("shown", "x");
    EXPECT_TRUE(setAttributes(path(".h"), 0).ok());
    EXPECT_TRUE(setAttributes(path("shown"), AttrHidden).ok());
    EXPECT_EQ(attributes(path(".h")), 34);
    EXPECT_EQ(attributes(path("shown")), 32);

    EXPECT_EQ(setAttributes(path("missing"), 0).error, 53);
    EXPECT_EQ(setAttributes(path("no-folder/missing"), 0).error, 76);
}

TEST_F(FilesTest, KillFileDeletesFilesOnly) {
    write(".hidden", "x");
    ASSERT_TRUE(killFile(path(".hidden")).ok());
    EXPECT_FALSE(QFile::exists(path(".hidden")));

    folder("sub");
    fifo("pipe");
    write("target", "x");
    symlink(path("target"), "link");
    ASSERT_TRUE(deleteFile(path("link")).ok());  // the link goes, not the file it names

    const std::pair<const char*, int> refused[] = {
        {"missing", 53}, {"no-folder/missing", 76}, {"sub", 53}, {"pipe", 53}};
    for (const auto& [name, error] : refused) {
        EXPECT_EQ(killFile(path(name)).error, error) << name;
        EXPECT_EQ(deleteFile(path(name)).error, error) << name;
    }
    EXPECT_EQ(entries(), QStringList({"pipe", "sub", "target"}));
}

TEST_F(FilesTest, ReadOnlyFilesAreRefusedEvenForRoot) {
    write("ro", "keep", 0444);
    write("src", "new");
    EXPECT_EQ(killFile(path("ro")).error, 75);
    EXPECT_EQ(deleteFile(path("ro")).error, 75);
    EXPECT_EQ(copyFile(path("src"), path("ro")).error, 75);
    EXPECT_EQ(readFile(path("ro")), "keep");
    EXPECT_EQ(entries(), QStringList({"ro", "src"}));

    // Once the bit is cleared the file can go.
    ASSERT_TRUE(setAttributes(path("ro"), 0).ok());
    EXPECT_TRUE(killFile(path("ro")).ok());
    EXPECT_FALSE(QFile::exists(path("ro")));
}

TEST_F(FilesTest, FileLength) {
    write("five", "12345");
    folder("sub");
    Status status{99};
    EXPECT_EQ(fileLength(path("five"), &status), 5);
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(fileLength(path("sub"), &status), -1);
    EXPECT_EQ(status.error, 53);
    EXPECT_EQ(fileLength(path("no-folder/x"), &status), -1);
    EXPECT_EQ(status.error, 76);
}

TEST_F(FilesTest, CopyMakesOrReplacesTheWholeFile) {
    write("src", QByteArray(200000, 'a') + "end", 0640);
    const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, nativeName(path("src")).constData(), past, 0), 0);
    write("old", "old content");
    write("target", "old target", 0444);
    symlink(path("target"), "link");
    symlink(path("nowhere"), "dangling");

    ASSERT_TRUE(copyFile(path("src"), path("new")).ok());
    ASSERT_TRUE(copyFile(path("src"), path("old")).ok());
    // A link is replaced as an entry, even when its file is read-only or missing.
    ASSERT_TRUE(copyFile(path("src"), path("link")).ok());
    ASSERT_TRUE(copyFile(path("src"), path("dangling")).ok());
    for (const char* name : {"new", "old", "link", "dangling"}) {
        EXPECT_EQ(readFile(path(name)), readFile(path("src"))) << name;
        EXPECT_EQ(modeOf(path(name)), mode_t(0640)) << name;
        struct stat st;
        ASSERT_EQ(::stat(nativeName(path(name)).constData(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, past[1].tv_sec) << name;
    }
    EXPECT_FALSE(isLink(path("link")));
    EXPECT_EQ(readFile(path("target")), "old target");  // never written through
    EXPECT_EQ(modeOf(path("target")), mode_t(0444));
    EXPECT_EQ(entries(), QStringList({"dangling", "link", "new", "old", "src", "target"}));
}

TEST_F(FilesTest, FailedCopiesLeaveEverythingAsItWas) {
    write("src", "new");
    write("dest", "keep");
    write("ro", "keep", 0444);
    folder("sub");
    fifo("pipe");
    symlink(path("dest"), "dest-link");
    ASSERT_EQ(::link(nativeName(path("dest")).constData(), nativeName(path("hard")).constData()),
              0);
    const QStringList before = entries();

    struct Case {
        const char* from;
        const char* to;
        int error;
    };
    const Case cases[] = {
        {"gone", "dest", 53},         // the source vanished: the destination must survive
        {"no-folder/x", "dest", 76},  //
        {"sub", "dest", 53},          // a folder is not a file to copy
        {"pipe", "dest", 53},         // nor a FIFO (reading it would hang)
        {"src", "ro", 75},            //
        {"src", "sub", 75},           //
        {"src", "pipe", 75},          //
        {"src", "no-folder/x", 76},   //
        {"dest", "dest", 75},         // onto itself, by the same path...
        {"dest-link", "dest", 75},    // ...from a link to it...
        {"dest", "hard", 75},         // ...or onto a second name
    };
    for (const Case& c : cases)
        EXPECT_EQ(copyFile(path(c.from), path(c.to)).error, c.error) << c.from << " -> " << c.to;
    EXPECT_EQ(readFile(path("dest")), "keep");
    EXPECT_EQ(readFile(path("ro")), "keep");
    EXPECT_EQ(entries(), before);
}

TEST_F(FilesTest, MoveRenamesWithoutReplacing) {
    write("ro", "read-only", 0444);
    write("src", "source");
    write("dest", "keep");
    folder("sub");
    ASSERT_TRUE(moveFile(path("ro"), path("sub/ro")).ok());
    EXPECT_FALSE(QFile::exists(path("ro")));
    EXPECT_EQ(readFile(path("sub/ro")), "read-only");
    EXPECT_EQ(attributes(path("sub/ro")), 33);  // still read-only at its new place

    const std::tuple<const char*, const char*, int> refused[] = {
        {"src", "dest", 75},      {"src", "sub", 75},         {"gone", "x", 53},
        {"no-folder/x", "x", 76}, {"src", "no-folder/x", 76}, {"sub", "x", 53}};
    for (const auto& [from, to, error] : refused)
        EXPECT_EQ(moveFile(path(from), path(to)).error, error) << from << " -> " << to;
    EXPECT_EQ(readFile(path("src")), "source");
    EXPECT_EQ(readFile(path("dest")), "keep");
    EXPECT_EQ(entries(), QStringList({"dest", "src", "sub"}));
}

TEST_F(FilesTest, RenameKeepsTheFileAndNeverReplaces) {
    write("a", "a");
    write("b", "b");
    folder("sub");
    EXPECT_EQ(renameFile(path("a"), path("b")).error, 75);
    EXPECT_TRUE(renameFile(path("a"), path("a")).ok());  // onto itself: the file stays
    EXPECT_EQ(readFile(path("a")), "a");
    EXPECT_EQ(renameFile(path("gone"), path("c")).error, 53);
    ASSERT_TRUE(renameFile(path("a"), path("c")).ok());
    ASSERT_TRUE(renameFile(path("sub"), path("folder")).ok());
    EXPECT_EQ(readFile(path("c")), "a");
    EXPECT_EQ(readFile(path("b")), "b");
    EXPECT_EQ(entries(), QStringList({"b", "c", "folder"}));
}

TEST_F(FilesTest, SameFolderResolvesLinks) {
    folder("one");
    folder("two");
    symlink(path("one"), "alias");
    EXPECT_TRUE(sameFolder(path("one"), path("one") + "/"));
    EXPECT_TRUE(sameFolder(path("alias") + "/", path("one")));
    EXPECT_TRUE(sameFolder(path("two/../one"), path("one")));
    EXPECT_FALSE(sameFolder(path("one"), path("two")));
    EXPECT_TRUE(sameFolder(path("gone/x/.."), path("gone")));
    EXPECT_FALSE(sameFolder(path("gone"), path("one")));
}

TEST_F(FilesTest, ALinkIsAnEntryOfItsOwn) {
    write("ro", "keep", 0444);
    symlink(path("ro"), "link");
    // Read through the link, the file is read-only; the link itself can be replaced.
    EXPECT_EQ(attributes(path("link")), 33);
    EXPECT_EQ(entryAttributes(path("link")), 32);
    EXPECT_EQ(entryAttributes(path("ro")), 33);
    EXPECT_TRUE(isLink(path("link")));
    EXPECT_FALSE(isLink(path("ro")));

    // Changing the link's bits never reaches its file.
    EXPECT_TRUE(setAttributes(path("link"), 0).ok());
    EXPECT_EQ(modeOf(path("ro")), mode_t(0444));
    // Deleting it removes the link only.
    ASSERT_TRUE(killFile(path("link")).ok());
    EXPECT_EQ(entries(), QStringList({"ro"}));
    EXPECT_EQ(modeOf(path("ro")), mode_t(0444));
}

TEST_F(FilesTest, SameFileIsToldByInodeNotByName) {
    write("a", "a");
    write("b", "a");  // equal content, another file
    folder("sub");
    ASSERT_EQ(::link(nativeName(path("a")).constData(), nativeName(path("sub/a")).constData()), 0);
    symlink(path("a"), "to-a");
    symlink(path("nowhere"), "dangling");
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"a", "a", true},          // the same entry
        {"a", "sub/a", true},      // a second name
        {"to-a", "a", true},       // the file a link points to
        {"to-a", "to-a", true},    // the same link
        {"a", "to-a", false},      // a link there is an entry of its own
        {"a", "b", false},         //
        {"a", "missing", false},   //
        {"dangling", "a", false},  //
    };
    for (const auto& [a, b, same] : cases)
        EXPECT_EQ(sameFile(path(a), path(b)), same) << a << " / " << b;
}

TEST_F(FilesTest, DiscardGoesToTheTrashWithItsBits) {
    folder("home");
    folder("home/data");
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", nativeName(path("home")));
    qputenv("XDG_DATA_HOME", nativeName(path("home/data")));
    write("ro", "read-only", 0444);
    write("plain", "plain");

    EXPECT_EQ(discardFile(path("ro"), false).error, 75);
    EXPECT_EQ(discardFile(path("missing"), true).error, 53);
    ASSERT_TRUE(discardFile(path("ro"), true).ok());
    ASSERT_TRUE(discardFile(path("plain"), false).ok());
    const QString trash = path("home/data/Trash/files/");
    EXPECT_EQ(readFile(trash + "ro"), "read-only");
    EXPECT_EQ(modeOf(trash + "ro"), mode_t(0444));  // taken back as it was
    EXPECT_EQ(readFile(trash + "plain"), "plain");

    // The same name again is kept beside the first.
    write("plain", "again");
    ASSERT_TRUE(discardFile(path("plain"), false).ok());
    EXPECT_EQ(readFile(trash + "plain.2"), "again");
    EXPECT_TRUE(readFile(path("home/data/Trash/info/plain.2.trashinfo"))
                    .startsWith("[Trash Info]\nPath=" + nativeName(path("plain")) + "\n"));

    // No trash can be had on this volume (its folder cannot be made): deleted for good, as
    // before, and nothing is left anywhere else.
    write("blocker", "a file where the trash's folder would be");
    qputenv("XDG_DATA_HOME", nativeName(path("blocker/data")));
    write("ro2", "x", 0444);
    ASSERT_TRUE(discardFile(path("ro2"), true).ok());
    EXPECT_EQ(entries(), QStringList({"blocker", "home"}));

    qputenv("HOME", oldHome);
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
}

TEST_F(FilesTest, ReplaceFileWorksForTheLongestNames) {
    for (const int length : {249, 250, 255}) {
        const QString name = QString(length - 4, u'n') + ".BMP";
        write(name, "old", 0640);
        ASSERT_TRUE(replaceFile(path(name), "new").ok()) << length;
        EXPECT_EQ(readFile(path(name)), "new");
        EXPECT_EQ(modeOf(path(name)), mode_t(0640));  // a replaced file keeps its bits
        ASSERT_TRUE(QFile::remove(path(name)));
    }
    const QString longest = QString(251, u'x') + ".BMP";
    ASSERT_TRUE(replaceFile(path(longest), "fresh").ok());
    EXPECT_EQ(entries(), QStringList({longest}));  // no temporary left behind
    EXPECT_EQ(replaceFile(path("no-folder/x"), "x").error, 76);
}

TEST_F(FilesTest, LeftoverTemporariesOfKilledSavesAreRemoved) {
    write(".Mofu.ini.1a2b3c4d.tmp", "killed save");
    write(".Mofu.ini.ffff.tmp", "killed save of an older version");
    write(".Mofu.ini.backup.tmp", "not ours");
    write(".Mofu.ini.12345678.tmp.keep", "not ours");
    write("Mofu.ini", "[Etc]");
    folder(".Mofu.ini.00000000.tmp");
    fifo(".Mofu.ini.0000000a.tmp");
    write(".Mofu.ini.0000000b.tmp", "a save in progress");
    const int busy = ::open(nativeName(path(".Mofu.ini.0000000b.tmp")).constData(), O_RDONLY);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    removeLeftoverTemporaries(dir_.path(), "Mofu.ini.");
    ::close(busy);
    EXPECT_EQ(entries(), QStringList({".Mofu.ini.00000000.tmp", ".Mofu.ini.0000000a.tmp",
                                      ".Mofu.ini.0000000b.tmp", ".Mofu.ini.12345678.tmp.keep",
                                      ".Mofu.ini.backup.tmp", "Mofu.ini"}));
}

TEST_F(FilesTest, ReadSmallFileReadsOnlyRegularFilesWithoutWaiting) {
    write("ini", "[Etc]\r\n");
    write("big", QByteArray(2000, 'x'));
    fifo("pipe");  // nobody writes: opening it for reading would wait forever
    folder("sub");
    ASSERT_EQ(::symlink("/dev/zero", nativeName(path("zero")).constData()), 0);
    symlink(path("ini"), "link");

    QByteArray data;
    ASSERT_TRUE(readSmallFile(path("ini"), 1000, &data).ok());
    EXPECT_EQ(data, "[Etc]\r\n");
    ASSERT_TRUE(readSmallFile(path("link"), 1000, &data).ok());
    EXPECT_EQ(data, "[Etc]\r\n");
    const std::pair<const char*, int> refused[] = {
        {"pipe", 53}, {"zero", 53}, {"sub", 53}, {"missing", 53}, {"big", 10000 + EFBIG}};
    for (const auto& [name, error] : refused) {
        EXPECT_EQ(readSmallFile(path(name), 1000, &data).error, error) << name;
        EXPECT_TRUE(data.isEmpty()) << name;
    }
}

// ---- a small volume of its own ------------------------------------------------------------
//
// A 64 KiB tmpfs is mounted in a forked child that has a private mount namespace, so neither
// the test process nor the machine sees it. The child reports failures through a pipe.

struct ChildOutcome {
    enum { Passed, Failed, Skipped } kind;
    std::string message;
};

class Checks {
public:
    void expect(bool ok, const std::string& what) {
        if (!ok) failures_ += what + "\n";
    }
    void expectEq(long long actual, long long expected, const std::string& what) {
        expect(actual == expected,
               what + ": got " + std::to_string(actual) + ", expected " + std::to_string(expected));
    }
    std::string failures() const { return failures_; }

private:
    std::string failures_;
};

void writeProcFile(const char* name, const std::string& text) {
    const int fd = ::open(name, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    (void)!::write(fd, text.data(), text.size());
    ::close(fd);
}

[[noreturn]] void childReport(int fd, int code, const std::string& text) {
    (void)!::write(fd, text.data(), text.size());
    ::_exit(code);
}

ChildOutcome inPrivateTmpfs(const QString& mountPoint, const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return {ChildOutcome::Failed, "pipe failed"};
    const QByteArray target = nativeName(mountPoint);
    const pid_t pid = ::fork();
    if (pid < 0) return {ChildOutcome::Failed, "fork failed"};
    if (pid == 0) {
        ::close(fds[0]);
        const int out = fds[1];
        if (::unshare(CLONE_NEWNS) != 0) {
            // Without the right to mount, a user namespace of our own may grant it.
            const std::string uid = std::to_string(::getuid());
            const std::string gid = std::to_string(::getgid());
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                childReport(out, 77, std::string("unshare: ") + std::strerror(errno));
            writeProcFile("/proc/self/setgroups", "deny");
            writeProcFile("/proc/self/uid_map", "0 " + uid + " 1");
            writeProcFile("/proc/self/gid_map", "0 " + gid + " 1");
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            childReport(out, 77, std::string("making / private: ") + std::strerror(errno));
        if (::mount("tmpfs", target.constData(), "tmpfs", 0, "size=64k") != 0)
            childReport(out, 77, std::string("mounting tmpfs: ") + std::strerror(errno));
        const std::string failures = body();
        childReport(out, failures.empty() ? 0 : 1, failures);
    }
    ::close(fds[1]);
    std::string message;
    char buffer[512];
    ssize_t got;
    while ((got = ::read(fds[0], buffer, sizeof buffer)) != 0) {
        if (got < 0) {
            if (errno == EINTR) continue;
            break;
        }
        message.append(buffer, static_cast<size_t>(got));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status)) return {ChildOutcome::Failed, "the child died: " + message};
    switch (WEXITSTATUS(status)) {
        case 0:
            return {ChildOutcome::Passed, message};
        case 77:
            return {ChildOutcome::Skipped, message};
        default:
            return {ChildOutcome::Failed, message};
    }
}

#define RUN_ON_SMALL_VOLUME(mountPoint, body)                                                \
    do {                                                                                     \
        const ChildOutcome outcome = inPrivateTmpfs(mountPoint, body);                       \
        if (outcome.kind == ChildOutcome::Skipped)                                           \
            GTEST_SKIP() << "cannot mount a private tmpfs here (" << outcome.message << ")"; \
        EXPECT_EQ(outcome.kind, ChildOutcome::Passed) << outcome.message;                    \
    } while (false)

TEST_F(FilesTest, CopyOntoAFullDiskKeepsTheOldDestination) {
    folder("vol");
    write("big", QByteArray(256 * 1024, 'b'));
    const QString vol = path("vol");
    const QString big = path("big");
    RUN_ON_SMALL_VOLUME(vol, [&] {
        Checks checks;
        checks.expect(writeFile(vol + "/dest", "keep"), "writing dest");
        checks.expectEq(copyFile(big, vol + "/dest").error, 61, "copy over dest");
        checks.expect(readFile(vol + "/dest") == "keep", "dest lost its content");
        checks.expectEq(copyFile(big, vol + "/new").error, 61, "copy to a new name");
        checks.expect(entriesOf(vol) == QStringList({"dest"}),
                      "left-overs on the volume: " + entriesOf(vol).join(' ').toStdString());
        return checks.failures();
    });
}

TEST_F(FilesTest, MoveAcrossVolumesCopiesCompletelyOrNotAtAll) {
    folder("vol");
    write("big", QByteArray(256 * 1024, 'b'));
    write("small", "small");
    const QString vol = path("vol");
    const QString here = dir_.path();
    RUN_ON_SMALL_VOLUME(vol, [&] {
        Checks checks;
        checks.expect(writeFile(vol + "/pic", "picture", 0444), "writing pic");
        checks.expect(writeFile(vol + "/taken", "keep"), "writing taken");

        checks.expect(moveFile(vol + "/pic", here + "/pic").ok(), "move from the volume");
        checks.expect(!QFile::exists(vol + "/pic"), "the source is still there");
        checks.expect(readFile(here + "/pic") == "picture", "moved content");
        checks.expectEq(attributes(here + "/pic"), 33, "moved file's attributes");

        checks.expectEq(moveFile(here + "/big", vol + "/big").error, 61, "move onto a full disk");
        checks.expectEq(fileLength(here + "/big"), 256 * 1024, "source after the failed move");
        checks.expectEq(moveFile(here + "/small", vol + "/taken").error, 75,
                        "move onto an existing file");
        checks.expect(readFile(here + "/small") == "small", "source after the refused move");
        checks.expect(readFile(vol + "/taken") == "keep", "destination after the refused move");
        checks.expect(entriesOf(vol) == QStringList({"taken"}),
                      "left-overs on the volume: " + entriesOf(vol).join(' ').toStdString());
        return checks.failures();
    });
}

}  // namespace
