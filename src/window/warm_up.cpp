#include "window/warm_up.h"

#include <fontconfig/fontconfig.h>

#include <QHash>
#include <QImageReader>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace mofu::warm_up {

namespace {

struct State {
    std::mutex mutex;
    std::condition_variable progressed;
    QStringList paths;               // the pictures to decode, in order
    QHash<QString, QImage> decoded;  // those done and not yet dropped
    qsizetype done = 0;              // how many of `paths` the worker got through
    bool finished = false;
    std::thread worker;

    // A program that ends before its first window is up (a fatal error) still stops the work.
    ~State() {
        {
            const std::lock_guard lock(mutex);
            finished = true;
        }
        if (worker.joinable()) worker.join();
    }
};

State& state() {
    static State s;
    return s;
}

QStringList picturePaths() {
    // The folder tree's icon where the style draws its own (see folderIcon()); the program's own
    // pictures are compiled in decoded.
    QStringList paths;
    for (const char* size : {"16", "32", "128"}) {
        for (const char* kind : {"dirclosed-", "diropen-"})
            paths << QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1%2.png")
                         .arg(QLatin1String(kind), QLatin1String(size));
    }
    return paths;
}

void work(State& s) {
    // The configuration fontconfig reads on first use is the bulk of setting up the fonts.
    FcInit();
    for (qsizetype i = 0;; ++i) {
        QString path;
        {
            const std::lock_guard lock(s.mutex);
            if (s.finished || i >= s.paths.size()) break;
            path = s.paths[i];
        }
        QImageReader reader(path, QByteArrayLiteral("png"));
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        const std::lock_guard lock(s.mutex);
        if (!image.isNull() && !s.finished) s.decoded.insert(path, image);
        s.done = i + 1;
        s.progressed.notify_all();
    }
}

}  // namespace

void start() {
    State& s = state();
    const std::lock_guard lock(s.mutex);
    if (s.worker.joinable() || s.finished) return;
    s.paths = picturePaths();
    s.worker = std::thread([&s] { work(s); });
}

std::optional<QImage> picture(const QString& path) {
    State& s = state();
    std::unique_lock lock(s.mutex);
    const qsizetype at = s.paths.indexOf(path);
    if (s.finished || at < 0) return std::nullopt;
    s.progressed.wait(lock, [&] { return s.done > at; });
    const auto found = s.decoded.constFind(path);
    if (found == s.decoded.constEnd()) return std::nullopt;
    return *found;
}

void finish() {
    State& s = state();
    {
        const std::lock_guard lock(s.mutex);
        s.finished = true;
        s.decoded.clear();
    }
    if (s.worker.joinable()) s.worker.join();
}

}  // namespace mofu::warm_up
