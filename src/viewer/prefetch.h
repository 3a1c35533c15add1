#pragma once
// Decoding ahead: the pictures the user is likely to ask for next (the file list's neighbours of
// the picture on show, or the file named on the command line while the window is being built)
// are decoded on a worker thread, so that showing them costs no decode.
//
// The loading itself stays synchronous: load() hands over a picture decoded ahead, waits for
// one that is being decoded, and otherwise decodes it at once. A result is only handed over
// while the file is the one that was decoded (same inode, size and change time), so a file
// replaced meanwhile is read again. At most the picture on show, the one shown before it (until
// the next want()) and kHeld wanted neighbours are held. Every format is decoded ahead: those
// read in a helper are read by a helper of their own (ReaderHost::ahead()), so that a
// neighbour being decoded never holds up the picture the user asks for.

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "viewer/decoder.h"

namespace mofu {

class Prefetcher {
public:
    Prefetcher();
    ~Prefetcher();
    Prefetcher(const Prefetcher&) = delete;
    Prefetcher& operator=(const Prefetcher&) = delete;

    // The one the program uses.
    static Prefetcher& shared();

    // The files worth holding, most wanted first (at most kHeld). Results and queued work for
    // any other file are dropped; a decode already running for another file finishes and is
    // thrown away.
    void want(const QStringList& paths);

    // The picture of `path`: the one decoded ahead when it was asked for and the file has not
    // changed since (waiting for a decode of it under way), otherwise decoded now. It is
    // remembered as the picture on show, so that a step back to it costs no decode.
    DecodedPicture load(const QString& path);

    // Drops everything held and queued (a change of folder), except what was asked for in
    // `keptFolder` (ending in "/"): the picture named on the command line, asked for before
    // the lists went to its folder.
    void clear(const QString& keptFolder = QString());

    // A picture shown without load() (decoded from its first rows elsewhere): the one on show
    // becomes the one shown before it, as load() would have it.
    void showing(const QString& path);

    // Whether a decoded picture of `path` is held for the next load().
    bool holds(const QString& path) const;
    // Whether one is held, or being decoded now.
    bool holdsOrDecodes(const QString& path) const;

    static constexpr int kHeld = 2;

    // How long the helper that decodes ahead is kept once there is nothing to decode.
    static constexpr std::chrono::milliseconds kHelperIdleEnd{20000};
    void setHelperIdleEnd(std::chrono::milliseconds after);

private:
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 changedNs = 0;
        bool operator==(const Identity&) const = default;
    };
    struct Entry {
        QString path;
        bool done = false;
        Identity identity;
        DecodedPicture picture;
    };

    static std::optional<Identity> identityOf(const QString& path);
    void run();
    // Tells the decode under way to stop when its file is no longer wanted (with the lock).
    void dropRunningUnlessWanted();

    mutable std::mutex mutex_;
    std::condition_variable wake_;   // work queued, or stopping
    std::condition_variable ready_;  // a decode finished
    std::deque<Entry> entries_;      // wanted files, in order; done or waiting
    Entry shown_;                    // the picture on show
    Entry before_;                   // the one shown before it, until want() is called
    QString running_;                // the file the worker decodes now
    // Whether the file the worker decodes is still wanted.
    std::atomic<bool> runningWanted_{false};
    bool stopping_ = false;
    std::chrono::milliseconds helperIdleEnd_ = kHelperIdleEnd;
    std::thread worker_;
};

}  // namespace mofu
