#include "viewer/row_decode.h"

namespace mofu {

namespace {

std::atomic<int> alive{0};

std::unique_ptr<RowDecode>& begun() {
    static std::unique_ptr<RowDecode> decode;
    return decode;
}

}  // namespace

RowDecode::RowDecode(const QString& path) : path_(path) {
    alive.fetch_add(1, std::memory_order_relaxed);
    worker_ = std::thread([this] { run(); });
}

RowDecode::~RowDecode() {
    {
        std::lock_guard lock(mutex_);
        stop_.store(true, std::memory_order_release);
    }
    overwrite_.notify_all();
    worker_.join();
}

int RowDecode::threadsAlive() {
    return alive.load(std::memory_order_acquire);
}

void RowDecode::begin(const QString& path) {
    begun() = std::make_unique<RowDecode>(path);
}

std::unique_ptr<RowDecode> RowDecode::takeBegun(const QString& path) {
    std::unique_ptr<RowDecode> decode = std::move(begun());
    if (decode && decode->path() != path) decode.reset();
    return decode;
}

void RowDecode::run() {
    RowWatcher watcher;
    watcher.rows = [this](const QImage& image, int rows) {
        if (stop_.load(std::memory_order_acquire)) return false;
        share(image);
        publish(rows);
        return true;
    };
    watcher.preview = [this](const QImage& image) { return showPreview(image); };
    watcher.overwrite = [this] { return awaitOverwrite(); };
    watcher.goOn = [this] { return !stop_.load(std::memory_order_acquire); };
    DecodedPicture picture = decodePicture(path_, watcher);
    end(std::move(picture));
    alive.fetch_sub(1, std::memory_order_release);
    exited_.store(true, std::memory_order_release);
}

void RowDecode::share(const QImage& image) {
    std::lock_guard lock(mutex_);
    if (picture_.isNull()) picture_ = image;  // shares the buffer the decoder goes on writing
}

bool RowDecode::showPreview(const QImage& image) {
    if (stop_.load(std::memory_order_acquire)) return false;
    {
        std::lock_guard lock(mutex_);
        if (picture_.isNull()) picture_ = image;
        preview_ = true;
    }
    progress_.notify_all();
    return true;
}

bool RowDecode::awaitOverwrite() {
    std::unique_lock lock(mutex_);
    // Without a preview there is nothing to overwrite, and nobody waits to let it go.
    if (!preview_) return !stop_.load(std::memory_order_relaxed);
    wantsOverwrite_ = true;
    overwrite_.wait(lock,
                    [&] { return overwriteAllowed_ || stop_.load(std::memory_order_relaxed); });
    return !stop_.load(std::memory_order_relaxed);
}

bool RowDecode::previewShown() const {
    std::lock_guard lock(mutex_);
    return preview_ && !overwriteAllowed_;
}

bool RowDecode::wantsToOverwrite() const {
    std::lock_guard lock(mutex_);
    return wantsOverwrite_ && !overwriteAllowed_;
}

void RowDecode::allowOverwrite() {
    {
        std::lock_guard lock(mutex_);
        overwriteAllowed_ = true;
    }
    overwrite_.notify_all();
}

void RowDecode::publish(int rows) {
    {
        std::lock_guard lock(mutex_);
        rows_.store(rows, std::memory_order_release);
    }
    progress_.notify_all();
}

void RowDecode::end(DecodedPicture picture) {
    {
        std::lock_guard lock(mutex_);
        result_ = std::move(picture);
        finished_.store(true, std::memory_order_release);
    }
    progress_.notify_all();
}

bool RowDecode::waitFor(int rows) {
    std::unique_lock lock(mutex_);
    const auto readable = [&] {
        return rows_.load(std::memory_order_relaxed) >= rows || (preview_ && !overwriteAllowed_);
    };
    progress_.wait(lock, [&] { return finished_.load(std::memory_order_relaxed) || readable(); });
    return finished_.load(std::memory_order_relaxed) ? result_.error == ErrNone : readable();
}

QImage RowDecode::picture() const {
    std::lock_guard lock(mutex_);
    return picture_;
}

DecodedPicture RowDecode::result() const {
    std::lock_guard lock(mutex_);
    return result_;
}

}  // namespace mofu
