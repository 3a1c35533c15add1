#include "viewer/prefetch.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>

#include "reader_host/reader_host.h"

namespace mofu {

Prefetcher::Prefetcher() {
    // The helper the worker reads with is made first, so that it is ended after the worker.
    reader_host::ReaderHost::ahead();
}

Prefetcher::~Prefetcher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        entries_.clear();
        runningWanted_ = false;
    }
    wake_.notify_all();
    if (worker_.joinable()) {
        // A picture being read whole in the helper is not waited for.
        reader_host::ReaderHost::ahead().interrupt();
        worker_.join();
    }
}

Prefetcher& Prefetcher::shared() {
    static Prefetcher instance;
    return instance;
}

std::optional<Prefetcher::Identity> Prefetcher::identityOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return Identity{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                    qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

void Prefetcher::want(const QStringList& paths) {
    std::unique_lock lock(mutex_);
    std::deque<Entry> kept;
    for (const QString& path : paths.mid(0, kHeld)) {
        if (path.isEmpty()) continue;
        auto held = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& e) { return e.path == path; });
        if (held != entries_.end()) {
            kept.push_back(std::move(*held));
            entries_.erase(held);
        } else if (before_.done && before_.path == path) {
            kept.push_back(std::move(before_));
        } else if (shown_.done && shown_.path == path) {
            kept.push_back(shown_);  // shares the pixels with the picture on show
        } else if (std::none_of(kept.begin(), kept.end(),
                                [&](const Entry& e) { return e.path == path; })) {
            kept.push_back(Entry{path, false, {}, {}});
        }
    }
    entries_.swap(kept);
    dropRunningUnlessWanted();
    Entry dropped = std::move(before_);
    before_ = Entry();
    // Started with the first neighbours wanted, not with the program: a start without a picture
    // never needs it.
    if (!worker_.joinable() && !entries_.empty()) worker_ = std::thread([this] { run(); });
    lock.unlock();
    wake_.notify_all();
    // `kept` and `dropped` free the pictures nobody wants any more, outside the lock.
}

void Prefetcher::clear(const QString& keptFolder) {
    std::unique_lock lock(mutex_);
    std::deque<Entry> dropped;
    auto inKeptFolder = [&](const Entry& e) {
        return !keptFolder.isEmpty() && e.path.startsWith(keptFolder) &&
               !e.path.mid(keptFolder.size()).contains(u'/');
    };
    for (auto e = entries_.begin(); e != entries_.end();) {
        if (inKeptFolder(*e)) {
            ++e;
        } else {
            dropped.push_back(std::move(*e));
            e = entries_.erase(e);
        }
    }
    dropRunningUnlessWanted();
    Entry shown = std::move(shown_);
    Entry before = std::move(before_);
    shown_ = Entry();
    before_ = Entry();
    lock.unlock();
}

void Prefetcher::dropRunningUnlessWanted() {
    if (std::none_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.path == running_ && !e.done; }))
        runningWanted_ = false;
}

void Prefetcher::setHelperIdleEnd(std::chrono::milliseconds after) {
    std::lock_guard lock(mutex_);
    helperIdleEnd_ = after;
}

bool Prefetcher::holds(const QString& path) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.done && e.path == path; });
}

void Prefetcher::showing(const QString& path) {
    std::unique_lock lock(mutex_);
    Entry dropped = std::move(before_);  // freed after the lock is released
    before_ = shown_.path == path ? Entry() : std::move(shown_);
    shown_ = Entry();
    lock.unlock();
}

bool Prefetcher::holdsOrDecodes(const QString& path) const {
    {
        std::lock_guard lock(mutex_);
        if (running_ == path) return true;
    }
    return holds(path);
}

DecodedPicture Prefetcher::load(const QString& path) {
    Entry entry{path, false, {}, {}};
    {
        std::unique_lock lock(mutex_);
        auto find = [&] {
            return std::find_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) { return e.path == path; });
        };
        auto held = find();
        while (held != entries_.end() && !held->done && running_ == path) {
            ready_.wait(lock);
            held = find();
        }
        if (held != entries_.end()) {
            if (held->done) entry = std::move(*held);
            // Not started yet: decoded here rather than behind other work.
            entries_.erase(held);
        }
    }
    const std::optional<Identity> now = identityOf(path);
    if (!entry.done || !now || *now != entry.identity) {
        entry.picture = decodePicture(path);
        const std::optional<Identity> after = identityOf(path);
        entry.done = now && after && *now == *after && entry.picture.error == ErrNone;
        if (entry.done) entry.identity = *now;
    }
    DecodedPicture picture = entry.picture;
    if (!entry.done) return picture;
    Entry dropped;  // freed after the lock is released
    std::unique_lock lock(mutex_);
    dropped = std::move(before_);
    before_ = std::move(shown_);
    shown_ = std::move(entry);
    return picture;
}

void Prefetcher::run() {
    std::unique_lock lock(mutex_);
    bool helperEnded = false;
    for (;;) {
        auto next =
            std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.done; });
        if (stopping_) return;
        if (next == entries_.end()) {
            if (helperEnded) {
                wake_.wait(lock);
            } else if (wake_.wait_for(lock, helperIdleEnd_) == std::cv_status::timeout) {
                // The user has stopped browsing: the helper's memory (its kept buffers, its
                // freed heap) is given back. The next neighbour starts another.
                lock.unlock();
                reader_host::ReaderHost::ahead().endHelper();
                lock.lock();
                helperEnded = true;
            }
            continue;
        }
        helperEnded = false;
        const QString path = next->path;
        running_ = path;
        runningWanted_ = true;
        lock.unlock();

        const std::optional<Identity> before = identityOf(path);
        DecodedPicture picture;
        if (before) {
            // A decode nobody wants any more stops within a band of rows where its format
            // allows, rather than holding up the next one.
            RowWatcher watcher;
            watcher.rows = [this](const QImage&, int) { return runningWanted_.load(); };
            watcher.goOn = [this] { return runningWanted_.load(); };
            picture = decodePicture(path, watcher, &reader_host::ReaderHost::ahead());
        }
        // A failure is not kept: the loading itself reads the file again, and says why.
        const bool unchanged = before && picture.error == ErrNone && identityOf(path) == before;

        lock.lock();
        running_.clear();
        const bool stopped = !runningWanted_;
        auto entry = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.path == path && !e.done; });
        if (entry != entries_.end()) {
            if (unchanged) {
                entry->done = true;
                entry->identity = *before;
                entry->picture = std::move(picture);
            } else if (!stopped) {
                entries_.erase(entry);  // left to the loading itself
            }
            // Stopped, and wanted again since: decoded anew on the next turn.
        }
        ready_.notify_all();
        // A result nobody wants any more is freed outside the lock.
        if (!picture.image.isNull()) {
            lock.unlock();
            picture = DecodedPicture();
            lock.lock();
        }
    }
}

}  // namespace mofu
