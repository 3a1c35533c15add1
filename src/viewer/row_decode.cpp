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
    stop_.store(true, std::memory_order_release);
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
    DecodedPicture picture = decodePicture(path_, [this](const QImage& image, int rows) {
        if (stop_.load(std::memory_order_acquire)) return false;
        if (rows_.load(std::memory_order_relaxed) == 0) {
            std::lock_guard lock(mutex_);
            picture_ = image;  // shares the buffer the decoder goes on writing
        }
        publish(rows);
        return true;
    });
    end(std::move(picture));
    alive.fetch_sub(1, std::memory_order_release);
    exited_.store(true, std::memory_order_release);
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
    progress_.wait(lock, [&] {
        return finished_.load(std::memory_order_relaxed) ||
               rows_.load(std::memory_order_relaxed) >= rows;
    });
    return finished_.load(std::memory_order_relaxed)
               ? result_.error == ErrNone
               : rows_.load(std::memory_order_relaxed) >= rows;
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
