#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/trash.h"

namespace mofu::files {

namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

QString withoutTrailingSlashes(const QString& path) {
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

QString lastName(const QString& path) {
    const QString p = withoutTrailingSlashes(path);
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString folderOf(const QString& path) {
    const QString p = withoutTrailingSlashes(path);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QStringLiteral(".");
    if (slash == 0) return QStringLiteral("/");
    return p.left(slash);
}

bool isFolderStat(const QString& path) {
    struct stat st;
    return ::stat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool sameEntry(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now, so that a late write error (some file systems report a full disk only here)
    // is seen. Returns 0 or errno.
    int close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

int writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return 0;
}

// Copies everything of `in` into `out`, gives `out` the source's permission bits and times, and
// flushes it to the device. Returns 0 or errno.
int copyContents(int in, int out, const struct stat& source) {
    constexpr size_t bufferSize = 1 << 16;
    const std::unique_ptr<char[]> buffer(new char[bufferSize]);
    for (;;) {
        const ssize_t got = ::read(in, buffer.get(), bufferSize);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) break;
        if (const int e = writeAll(out, buffer.get(), static_cast<size_t>(got))) return e;
    }
    // Set-id bits are not carried over. Modes and times are best effort: some file systems
    // cannot hold them, and the content is what matters.
    (void)::fchmod(out, source.st_mode & 0777);
#if defined(__APPLE__)
    const struct timespec times[2] = {source.st_atimespec, source.st_mtimespec};
#else
    const struct timespec times[2] = {source.st_atim, source.st_mtim};
#endif
    (void)::futimens(out, times);
    if (::fsync(out) != 0) return errno;
    return 0;
}

// So that a rename survives a crash, flush the folder that holds it too (best effort).
void syncFolder(const QString& folder) {
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// Opens a regular file for reading. O_NONBLOCK keeps a FIFO swapped in after the check from
// blocking the open; the type is checked again on the open file.
int openSource(const QString& path, struct stat* st, Status* status) {
    const QByteArray name = native(path);
    if (::stat(name.constData(), st) != 0) {
        *status = {errorForPath(path, errno)};
        return -1;
    }
    if (!S_ISREG(st->st_mode)) {
        *status = {ErrFileNotFound};
        return -1;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *status = {errorForPath(path, errno)};
        return -1;
    }
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        ::close(fd);
        *status = {ErrFileNotFound};
        return -1;
    }
    return fd;
}

// Copies the open source into a new hidden temporary file in `folder`, flushed. Returns the
// temporary file's name, or an empty name with `*err` set (nothing is left behind then).
QByteArray copyToTemporary(int in, const struct stat& source, const QString& folder, int* err) {
    QByteArray name = native(folder) + "/.mofu-copy-XXXXXX";
    Fd out(::mkostemp(name.data(), O_CLOEXEC));
    if (out.get() < 0) {
        *err = errno;
        return {};
    }
    int e = copyContents(in, out.get(), source);
    const int closeError = out.close();
    if (e == 0) e = closeError;
    if (e != 0) {
        ::unlink(name.constData());
        *err = e;
        return {};
    }
    return name;
}

// rename() that never replaces an existing entry. Returns 0 or errno (EEXIST when `to` exists).
int renameNoReplace(const QByteArray& from, const QByteArray& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
        // The file system cannot do it atomically: check, then rename.
#endif
    struct stat st;
    if (::lstat(to.constData(), &st) == 0) return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// The error of a failed rename from `from` to `to`: a missing path is blamed on whichever end
// is missing; an existing destination is an access error.
int renameError(const QString& from, const QString& to, int e) {
    if (e == EEXIST || e == ENOTEMPTY) return ErrPathFileAccess;
    if (e == ENOENT || e == ENOTDIR) {
        struct stat st;
        if (::lstat(native(from).constData(), &st) != 0) return errorForPath(from, errno);
        return errorForPath(to, e);
    }
    return errorFromErrno(e);
}

// The move's fallback across volumes: a complete, flushed copy under the final name, then the
// source is deleted. Whatever fails, the source stays and no destination is left.
Status moveAcrossVolumes(const QString& from, const QString& to) {
    struct stat source;
    // Checked again when the copy is put in place; this only spares a useless copy.
    if (::lstat(native(to).constData(), &source) == 0) return {ErrPathFileAccess};
    Status status;
    Fd in(openSource(from, &source, &status));
    if (in.get() < 0) return status;
    int e = 0;
    const QByteArray temporary = copyToTemporary(in.get(), source, folderOf(to), &e);
    if (temporary.isEmpty()) return {errorForPath(to, e)};
    const QByteArray target = native(to);
    if ((e = renameNoReplace(temporary, target)) != 0) {
        ::unlink(temporary.constData());
        return {renameError(from, to, e)};
    }
    syncFolder(folderOf(to));
    if (::unlink(native(from).constData()) != 0) {
        // Half a move would leave two files; undo the copy instead.
        e = errno;
        ::unlink(target.constData());
        return {errorForPath(from, e)};
    }
    syncFolder(folderOf(from));
    return {};
}

}  // namespace

int errorFromErrno(int e, bool folderPartMissing) {
    switch (e) {
        case 0:
            return ErrNone;
        case ENOENT:
            return folderPartMissing ? ErrPathNotFound : ErrFileNotFound;
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return ErrDiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
            return ErrPathFileAccess;
        case EIO:
#ifdef ENOMEDIUM
        case ENOMEDIUM:
#endif
        case ENXIO:
        case ENODEV:
        case ENOTCONN:
        case EHOSTDOWN:
        case ESTALE:
        case ETIMEDOUT:
            return ErrDeviceUnavailable;
        default:
            return ErrErrnoBase + e;
    }
}

int errorForPath(const QString& path, int e) {
    if (e == ENOTDIR) return ErrPathNotFound;
    if (e == ENOENT) return errorFromErrno(e, !isFolderStat(folderOf(path)));
    return errorFromErrno(e);
}

namespace {

int wordOf(const QString& path, bool entry, Status* status) {
    const QByteArray name = native(path);
    struct stat st;
    int word = 0;
    if (::stat(name.constData(), &st) == 0) {
        if (S_ISREG(st.st_mode))
            word = AttrArchive;
        else if (S_ISDIR(st.st_mode))
            word = AttrFolder;
        else
            word = AttrSystem;
        if (!(st.st_mode & S_IWUSR)) word |= AttrReadOnly;
        // The link's own bits are not those of its file, and a link can always be replaced.
        struct stat own;
        if (entry && ::lstat(name.constData(), &own) == 0 && S_ISLNK(own.st_mode))
            word &= ~AttrReadOnly;
    } else if (::lstat(name.constData(), &st) == 0) {
        // A link that leads nowhere: an entry, but neither a file nor a folder.
        word = AttrSystem;
    } else {
        if (status) *status = {errorForPath(path, errno)};
        return -1;
    }
    const QString base = lastName(path);
    if (base.startsWith(QLatin1Char('.')) && base != QLatin1String(".") &&
        base != QLatin1String(".."))
        word |= AttrHidden;
    if (status) *status = {};
    return word;
}

}  // namespace

int attributes(const QString& path, Status* status) {
    return wordOf(path, false, status);
}

int entryAttributes(const QString& path, Status* status) {
    return wordOf(path, true, status);
}

Status setAttributes(const QString& path, int word) {
    const QByteArray name = native(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0) return {errorForPath(path, errno)};
    // chmod would follow the link to its file.
    if (S_ISLNK(st.st_mode)) return {};
    const mode_t mode = st.st_mode & 07777;
    const mode_t wanted =
        (word & AttrReadOnly) ? (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    if (wanted != mode && ::chmod(name.constData(), wanted) != 0)
        return {errorForPath(path, errno)};
    return {};
}

bool fileExists(const QString& path) {
    struct stat st;
    return ::stat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const QString& path) {
    return isFolderStat(path);
}

bool isLink(const QString& path) {
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool sameFile(const QString& a, const QString& b) {
    const QByteArray nameA = native(a);
    const QByteArray nameB = native(b);
    struct stat entryA;
    struct stat entryB;
    if (::lstat(nameA.constData(), &entryA) != 0 || ::lstat(nameB.constData(), &entryB) != 0)
        return false;
    if (sameEntry(entryA, entryB)) return true;
    if (S_ISLNK(entryB.st_mode) || !S_ISLNK(entryA.st_mode)) return false;
    struct stat fileA;
    return ::stat(nameA.constData(), &fileA) == 0 && sameEntry(fileA, entryB);
}

Status killFile(const QString& path) {
    Status status;
    const int word = entryAttributes(path, &status);
    if (!status) return status;
    if (!(word & AttrArchive)) return {ErrFileNotFound};
    if (word & AttrReadOnly) return {ErrPathFileAccess};
    if (::unlink(native(path).constData()) != 0) return {errorForPath(path, errno)};
    return {};
}

Status deleteFile(const QString& path) {
    return killFile(path);
}

qint64 fileLength(const QString& path, Status* status) {
    struct stat st;
    Status result;
    qint64 length = -1;
    if (::stat(native(path).constData(), &st) != 0)
        result = {errorForPath(path, errno)};
    else if (!S_ISREG(st.st_mode))
        result = {ErrFileNotFound};
    else
        length = st.st_size;
    if (status) *status = result;
    return length;
}

Status copyFile(const QString& from, const QString& to) {
    struct stat source;
    Status status;
    Fd in(openSource(from, &source, &status));
    if (in.get() < 0) return status;

    struct stat existing;
    if (::lstat(native(to).constData(), &existing) == 0) {
        // A link is replaced as an entry: the file it points to is never written through.
        // Replacing a file with itself would truncate it; folders and system entries are not
        // files to overwrite; read-only files are refused, whoever asks.
        if (!S_ISLNK(existing.st_mode) &&
            (sameEntry(existing, source) || !S_ISREG(existing.st_mode) ||
             !(existing.st_mode & S_IWUSR)))
            return {ErrPathFileAccess};
    } else if (errno != ENOENT) {
        return {errorForPath(to, errno)};
    }

    int e = 0;
    const QByteArray temporary = copyToTemporary(in.get(), source, folderOf(to), &e);
    if (temporary.isEmpty()) return {errorForPath(to, e)};
    if (::rename(temporary.constData(), native(to).constData()) != 0) {
        e = errno;
        ::unlink(temporary.constData());
        return {errorForPath(to, e)};
    }
    syncFolder(folderOf(to));
    return {};
}

Status moveFile(const QString& from, const QString& to) {
    struct stat st;
    if (::stat(native(from).constData(), &st) != 0) return {errorForPath(from, errno)};
    if (!S_ISREG(st.st_mode)) return {ErrFileNotFound};
    const int e = renameNoReplace(native(from), native(to));
    if (e == 0) return {};
    if (e == EXDEV) return moveAcrossVolumes(from, to);
    return {renameError(from, to, e)};
}

Status renameFile(const QString& from, const QString& to) {
    const QByteArray source = native(from);
    const QByteArray target = native(to);
    struct stat fromStat;
    if (::lstat(source.constData(), &fromStat) != 0) return {errorForPath(from, errno)};
    struct stat toStat;
    if (::lstat(target.constData(), &toStat) == 0) {
        if (!sameEntry(fromStat, toStat)) return {ErrPathFileAccess};
        // The same file under the other name: rename() keeps it (and on a file system that
        // ignores case, applies the new letter case).
        if (::rename(source.constData(), target.constData()) != 0)
            return {renameError(from, to, errno)};
        return {};
    }
    if (const int e = renameNoReplace(source, target)) return {renameError(from, to, e)};
    return {};
}

Status discardFile(const QString& path, bool readOnlyAgreed) {
    Status status;
    const int word = entryAttributes(path, &status);
    if (!status) return status;
    if (!(word & AttrArchive)) return {ErrFileNotFound};
    const bool readOnly = (word & AttrReadOnly) != 0;
    if (readOnly && !readOnlyAgreed) return {ErrPathFileAccess};
    // The trash keeps the file as it was; only a deletion for good needs the bit cleared.
    if (moveToTrash(path)) return {};
    if (readOnly && !(status = setAttributes(path, word & ~AttrReadOnly))) return status;
    return killFile(path);
}

Status replaceFile(const QString& path, const QByteArray& data, const QString& prefix) {
    const QByteArray target = native(path);
    const QByteArray stem = native(folderOf(path)) + "/." + native(prefix);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary =
            stem +
            QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0') +
            ".tmp";
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return {errorForPath(path, errno)};
    }
    if (fd < 0) return {errorFromErrno(EEXIST)};
    Fd out(fd);
    // Held until the rename is done, so that another start does not take it for a leftover.
    (void)::flock(out.get(), LOCK_EX | LOCK_NB);

    struct stat old;
    if (::stat(target.constData(), &old) == 0) (void)::fchmod(out.get(), old.st_mode & 07777);
    int e = writeAll(out.get(), data.constData(), static_cast<size_t>(data.size()));
    if (e == 0 && ::fsync(out.get()) != 0) e = errno;
    if (e == 0 && ::rename(temporary.constData(), target.constData()) != 0) e = errno;
    if (e != 0) {
        ::unlink(temporary.constData());
        return {errorForPath(path, e)};
    }
    // The content was flushed before the rename, so a late close error costs nothing.
    (void)out.close();
    syncFolder(folderOf(path));
    return {};
}

void removeLeftoverTemporaries(const QString& folder, const QString& prefix) {
    const QByteArray head = "." + native(prefix);
    const QByteArray tail = ".tmp";
    DIR* dir = ::opendir(native(folder).constData());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* d = ::readdir(dir)) {
        const QByteArray name(d->d_name);
        if (!name.startsWith(head) || !name.endsWith(tail)) continue;
        const QByteArray middle = name.mid(head.size(), name.size() - head.size() - tail.size());
        bool hex = !middle.isEmpty() && middle.size() <= 16;
        for (const char c : middle)
            hex = hex && std::isxdigit(static_cast<unsigned char>(c));
        if (!hex) continue;
        struct stat st;
        if (::fstatat(dirFd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        Fd leftover(::openat(dirFd, d->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        // A save in progress holds its lock.
        if (leftover.get() < 0 || ::flock(leftover.get(), LOCK_EX | LOCK_NB) != 0) continue;
        (void)::unlinkat(dirFd, d->d_name, 0);
    }
    ::closedir(dir);
}

Status readSmallFile(const QString& path, qint64 maxBytes, QByteArray* data) {
    data->clear();
    struct stat st;
    Status status;
    Fd in(openSource(path, &st, &status));
    if (in.get() < 0) return status;
    if (st.st_size > maxBytes) return {errorFromErrno(EFBIG)};
    QByteArray bytes;
    char buffer[1 << 14];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return {errorForPath(path, errno)};
        }
        if (got == 0) break;
        // The file may have grown since it was measured.
        if (bytes.size() + got > maxBytes) return {errorFromErrno(EFBIG)};
        bytes.append(buffer, got);
    }
    *data = bytes;
    return {};
}

bool sameFolder(const QString& a, const QString& b) {
    struct stat sa;
    struct stat sb;
    // The same inode is the same folder, however it is reached: through links or bind mounts.
    if (::stat(native(a).constData(), &sa) == 0 && ::stat(native(b).constData(), &sb) == 0)
        return sameEntry(sa, sb);
    return QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath());
}

}  // namespace mofu::files
