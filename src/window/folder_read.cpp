#include "window/folder_read.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "window/pattern.h"

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#include <cerrno>
#else
#include <QDirIterator>
#include <QFileInfo>
#endif

namespace mofu {

namespace {

// Names of ASCII alone, the most common kind by far: folding is lowering A to Z, and comparing
// UTF-16 units is comparing bytes, so the keys are plain bytes. Their first eight bytes, packed
// into a number, settle most comparisons; the rest are compared with memcmp.
void sortAsciiNames(QStringList& names) {
    qsizetype total = 0;
    for (const QString& name : names)
        total += name.size();
    std::string folded(size_t(total), '\0');
    struct Key {
        quint64 head;  // the first eight folded bytes, big-endian, zeros past the end
        std::string_view rest;
        qsizetype index;
    };
    std::vector<Key> keyed;
    keyed.reserve(size_t(names.size()));
    size_t at = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QChar* c = names[i].constData();
        const size_t size = size_t(names[i].size());
        quint64 head = 0;
        for (size_t k = 0; k < size; ++k) {
            const char16_t u = c[k].unicode();
            const char b = char(u >= u'A' && u <= u'Z' ? u + (u'a' - u'A') : u);
            folded[at + k] = b;
            if (k < 8) head |= quint64(uchar(b)) << (8 * (7 - k));
        }
        keyed.push_back({head, std::string_view(folded.data() + at, size), i});
        at += size;
    }
    std::sort(keyed.begin(), keyed.end(), [&names](const Key& a, const Key& b) {
        if (a.head != b.head) return a.head < b.head;
        const int c = a.rest.compare(b.rest);
        return c != 0 ? c < 0 : names[a.index] < names[b.index];
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const Key& key : keyed)
        sorted.append(std::move(names[key.index]));
    names = std::move(sorted);
}

void sortNames(QStringList& names) {
    if (std::all_of(names.cbegin(), names.cend(),
                    [](const QString& name) { return QtPrivate::isAscii(name); })) {
        sortAsciiNames(names);
        return;
    }
    // Fold each name once rather than in every comparison: a folder of 20,000 pictures makes
    // some 300,000 comparisons.
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(size_t(names.size()));
    for (QString& name : names)
        keyed.emplace_back(name.toCaseFolded(), std::move(name));
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int c = QString::compare(a.first, b.first, Qt::CaseSensitive);
        return c != 0 ? c < 0
                      : a.second < b.second;  // names that differ only in case keep a fixed order
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[size_t(i)].second);
}

FolderEntries readFolderFromDisk(const QString& folder, const PatternMatcher* filter) {
    FolderEntries out;
#ifdef Q_OS_UNIX
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir) {
        const int e = errno;
        out.error = (e == ENOENT || e == ENOTDIR) ? ErrPathNotFound : files::errorFromErrno(e);
        return out;
    }
    const int fd = dirfd(dir);
    for (;;) {
        errno = 0;
        const dirent* d = readdir(dir);
        if (!d) {
            if (errno != 0) out.error = files::errorFromErrno(errno);
            break;
        }
        const char* raw = d->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0))) continue;
        bool isFile = d->d_type == DT_REG;
        bool isDir = d->d_type == DT_DIR;
        if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(fd, raw, &st, 0) == 0) {
                isFile = S_ISREG(st.st_mode);
                isDir = S_ISDIR(st.st_mode);
            }
        }
        if (isFile) {
            const QLatin1StringView bytes(raw);
            const bool ascii = QtPrivate::isAscii(bytes);
            QString name = ascii ? QString(bytes) : QFile::decodeName(raw);
            // A name that is not valid UTF-8 cannot be reached again through its decoded form:
            // listed, it would be a file nothing can open, and it would stop the arrow keys.
            if (!ascii && name.contains(QChar::ReplacementCharacter) &&
                QFile::encodeName(name) != raw)
                continue;
            if (!filter || filter->matches(name)) out.files.append(std::move(name));
        } else if (isDir)
            out.folders.append(QFile::decodeName(raw));
    }
    closedir(dir);
#else
    const QFileInfo info(folder);
    if (!info.isDir()) {
        out.error = ErrPathNotFound;
        return out;
    }
    QDirIterator it(folder,
                    QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        if (entry.isFile() && (!filter || filter->matches(entry.fileName())))
            out.files.append(entry.fileName());
        else if (entry.isDir())
            out.folders.append(entry.fileName());
    }
#endif
    sortNames(out.files);
    sortNames(out.folders);
    return out;
}

// Going to a folder reads it twice in a row: the folder tree for its subfolders, then the file
// list for its files. The tree's whole read is handed on to the list's read that follows at
// once, so that a large folder is read from the disk, decoded and sorted only once. A handoff
// is taken once, only for the same folder unchanged (its inode and times), and only briefly.
using Stamp = std::array<qint64, 6>;

// What tells a folder changed since it was read: its identity and times.
std::optional<Stamp> stampOf(const QString& folder) {
#ifdef Q_OS_UNIX
    struct stat st;
    if (stat(QFile::encodeName(folder).constData(), &st) != 0) return std::nullopt;
    return Stamp{qint64(st.st_dev),  qint64(st.st_ino), st.st_mtim.tv_sec,
                 st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
#else
    Q_UNUSED(folder);
    return std::nullopt;
#endif
}

class ReadHandoff {
public:
    void keep(const QString& folder, const FolderEntries& entries) {
        std::lock_guard lock(mutex_);
        folder_ = folder;
        stamp_ = stampOf(folder);
        entries_ = entries;
        age_.start();
    }
    std::optional<FolderEntries> take(const QString& folder) {
        std::lock_guard lock(mutex_);
        if (folder_.isEmpty()) return std::nullopt;
        const bool usable =
            folder_ == folder && !age_.hasExpired(500) && stamp_ && stampOf(folder) == stamp_;
        folder_.clear();
        FolderEntries entries = std::move(entries_);
        entries_ = FolderEntries();
        if (!usable) return std::nullopt;
        return entries;
    }

private:
    std::mutex mutex_;
    QString folder_;
    std::optional<Stamp> stamp_;
    FolderEntries entries_;
    QElapsedTimer age_;
};

ReadHandoff& readHandoff() {
    static ReadHandoff handoff;
    return handoff;
}

// A folder named on the command line is read on a thread of its own while the program loads
// its libraries and builds its windows. The first read of that folder takes the result (waiting
// for it if need be), once, and only if the folder has not changed since the read began.
class ReadAhead {
public:
    ~ReadAhead() {
        if (worker_.joinable()) worker_.join();
    }
    void begin(const QString& folder) {
        std::lock_guard lock(mutex_);
        if (worker_.joinable() || taken_) return;
        folder_ = folder;
        worker_ = std::thread([this] {
            // The stamp comes first: a change made during the read makes it stale.
            std::optional<Stamp> stamp = stampOf(folder_);
            FolderEntries entries = readFolderFromDisk(folder_, nullptr);
            std::lock_guard lock(mutex_);
            stamp_ = std::move(stamp);
            entries_ = std::move(entries);
        });
    }
    std::optional<FolderEntries> take(const QString& folder) {
        std::unique_lock lock(mutex_);
        if (taken_ || folder != folder_ || !worker_.joinable()) return std::nullopt;
        taken_ = true;
        lock.unlock();
        worker_.join();
        lock.lock();
        FolderEntries entries = std::move(entries_);
        entries_ = FolderEntries();
        if (entries.error != ErrNone || !stamp_ || stampOf(folder) != stamp_) return std::nullopt;
        return entries;
    }

private:
    std::mutex mutex_;
    std::thread worker_;
    QString folder_;  // set before the worker starts, never changed after
    bool taken_ = false;
    std::optional<Stamp> stamp_;
    FolderEntries entries_;
};

ReadAhead& readAhead() {
    static ReadAhead ahead;
    return ahead;
}

}  // namespace

QString normalFolderPath(const QString& path) {
    if (path.isEmpty()) return QString();
    QString clean = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    while (clean.size() > 1 && clean.endsWith(u'/'))
        clean.chop(1);
    return clean;
}

FolderEntries readFolder(const QString& folder, const PatternMatcher* filter) {
    if (std::optional<FolderEntries> ahead = readAhead().take(folder)) {
        if (!filter) {
            readHandoff().keep(folder, *ahead);
            return *std::move(ahead);
        }
        ahead->files.removeIf([filter](const QString& name) { return !filter->matches(name); });
        return *std::move(ahead);
    }
    if (!filter) {
        FolderEntries all = readFolderFromDisk(folder, nullptr);
        if (all.error == ErrNone) readHandoff().keep(folder, all);
        return all;
    }
    std::optional<FolderEntries> all = readHandoff().take(folder);
    if (!all) return readFolderFromDisk(folder, filter);
    // Already sorted: filtering keeps the order.
    all->files.removeIf([filter](const QString& name) { return !filter->matches(name); });
    return std::move(*all);
}

void readFolderAhead(const QString& folder) {
    const QString clean = normalFolderPath(folder);
    if (!clean.isEmpty()) readAhead().begin(clean);
}

}  // namespace mofu
