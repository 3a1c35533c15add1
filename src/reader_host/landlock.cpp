#include "reader_host/landlock.h"

#include <QByteArray>
#include <QDir>
#include <QLibraryInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <linux/landlock.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace mofu::reader_host {

namespace {

// The access rights of Landlock's first version: the helper is denied all of them except
// reading and mapping libraries under the folders below. (The picture, its memfds and its socket
// are open already: Landlock governs only what is opened from now on.)
constexpr std::uint64_t kHandled = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;
constexpr std::uint64_t kReading =
    LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;

void allowUnder(int ruleset, const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_PATH | O_CLOEXEC);
    if (fd < 0) return;  // a folder this system does not have
    struct stat st {};
    landlock_path_beneath_attr rule{};
    // A single file (the loader's cache) is read; only a folder is listed.
    rule.allowed_access =
        ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? kReading : LANDLOCK_ACCESS_FS_READ_FILE;
    rule.parent_fd = fd;
    ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    ::close(fd);
}

// The folders fontconfig reads: its configuration, its font folders and its caches.
void allowFontconfig(int ruleset) {
    FcConfig* config = FcConfigGetCurrent();
    for (FcStrList* list : {FcConfigGetFontDirs(config), FcConfigGetCacheDirs(config)}) {
        if (!list) continue;
        while (const FcChar8* folder = FcStrListNext(list))
            allowUnder(ruleset, reinterpret_cast<const char*>(folder));
        FcStrListDone(list);
    }
}

}  // namespace

bool restrictReadsToReaderFolders() {
    landlock_ruleset_attr attributes{};
    attributes.handled_access_fs = kHandled;
    const int ruleset =
        int(::syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0));
    if (ruleset < 0) return false;
    for (const char* folder : {"/usr", "/lib", "/lib64", "/etc/fonts", "/etc/ld.so.cache",
                               "/var/cache/fontconfig", "/sys/devices/system/cpu", "/dev/null"})
        allowUnder(ruleset, folder);
    allowUnder(ruleset, QFile::encodeName(QLibraryInfo::path(QLibraryInfo::PluginsPath)));
    allowUnder(ruleset, QFile::encodeName(QLibraryInfo::path(QLibraryInfo::LibrariesPath)));
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::FontsLocation))
        allowUnder(ruleset, QFile::encodeName(folder));
    allowFontconfig(ruleset);
    const bool restricted = ::syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    ::close(ruleset);
    return restricted;
}

}  // namespace mofu::reader_host
