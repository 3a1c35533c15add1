#include "reader_host/pixel_pool.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "reader_host/pixels.h"

namespace mofu::reader_host {

namespace {

constexpr std::size_t kPage = 4096;
// Past this much kept in all (in use or free), a picture goes out in a buffer of its own:
// the helper's address space is limited, and the program may hold many pictures.
constexpr std::size_t kMostKeptBytes = std::size_t(1) << 30;

// What the program is told of a picture in buffer `id`.
void describe(Reply* reply, QSize size, qint64 bytesPerLine, QImage::Format format,
              std::uint32_t id) {
    reply->width = size.width();
    reply->height = size.height();
    reply->bytesPerLine = int(bytesPerLine);
    reply->format = int(format);
    reply->buffer = id;
}

}  // namespace

PixelPool::~PixelPool() {
    while (!buffers_.empty())
        destroy(buffers_.begin());
}

int PixelPool::send(const QImage& picture, Reply* reply) {
    // Colour tables and odd packings become plain 32-bit pixels: the program reads only rows.
    const QImage image =
        sendableFormat(picture.format())
            ? picture
            : picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                : QImage::Format_RGB32);
    if (image.isNull()) return -1;
    const std::size_t bytes = std::size_t(image.sizeInBytes());
    Buffer* buffer = take(bytes, false);
    if (!buffer) return -1;
    std::memcpy(buffer->memory, image.constBits(), bytes);
    describe(reply, image.size(), image.bytesPerLine(), image.format(), buffer->id);
    if (buffer->id != 0) return ::fcntl(buffer->fd, F_DUPFD_CLOEXEC, 0);
    // One not kept is sealed against writing too, once the helper's mapping is gone.
    const int fd = buffer->fd;
    ::munmap(buffer->memory, buffer->size);
    delete buffer;
    if (::fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int PixelPool::lend(QSize size, QImage::Format format, Reply* reply, QImage* canvas) {
    if (!sendableFormat(format) || size.isEmpty()) return -1;
    const qint64 bytesPerLine =
        (qint64(size.width()) * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32 * 4;
    const qint64 bytes = bytesPerLine * size.height();
    if (bytesPerLine > INT_MAX || bytes > qint64(kMostKeptBytes)) return -1;
    Buffer* buffer = take(std::size_t(bytes), true);
    if (!buffer) return -1;
    const int fd = ::fcntl(buffer->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        release(buffer->id);
        return -1;
    }
    *canvas = QImage(buffer->memory, size.width(), size.height(), bytesPerLine, format);
    describe(reply, size, bytesPerLine, format, buffer->id);
    return fd;
}

void PixelPool::release(std::uint32_t id) {
    const auto found = std::find_if(buffers_.begin(), buffers_.end(),
                                    [id](const Buffer& b) { return b.id == id && b.inUse; });
    if (found == buffers_.end()) return;
    found->inUse = false;
    freeOrder_.push_back(id);
    trim();
}

PixelPool::Buffer* PixelPool::take(std::size_t bytes, bool onlyKept) {
    // The free buffer that fits most tightly.
    Buffer* best = nullptr;
    for (Buffer& buffer : buffers_)
        if (!buffer.inUse && bufferFits(bytes, buffer.size) && (!best || buffer.size < best->size))
            best = &buffer;
    if (best) {
        best->inUse = true;
        std::erase(freeOrder_, best->id);
        return best;
    }
    std::size_t kept = 0;
    for (const Buffer& buffer : buffers_)
        kept += buffer.size;
    const bool keep = kept + bytes <= kMostKeptBytes;
    if (onlyKept && !keep) return nullptr;
    // A buffer lent is not faulted in ahead: its pages are first touched as its rows are written,
    // rather than all of them before the first row.
    return make(bytes, keep, !onlyKept);
}

PixelPool::Buffer* PixelPool::make(std::size_t bytes, bool kept, bool populate) {
    const std::size_t size = (bytes + kPage - 1) / kPage * kPage;
    const int fd = ::memfd_create("mofu-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return nullptr;
    void* memory = MAP_FAILED;
    if (::ftruncate(fd, off_t(size)) == 0 &&
        ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW) == 0) {
        memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                        MAP_SHARED | (populate ? MAP_POPULATE : 0), fd, 0);
    }
    if (memory == MAP_FAILED) {
        ::close(fd);
        return nullptr;
    }
    Buffer buffer{kept ? ++lastId_ : 0, fd, static_cast<uchar*>(memory), size, true};
    if (!kept) return new Buffer(buffer);
    buffers_.push_back(buffer);
    return &buffers_.back();
}

void PixelPool::destroy(std::list<Buffer>::iterator buffer) {
    ::munmap(buffer->memory, buffer->size);
    ::close(buffer->fd);
    std::erase(freeOrder_, buffer->id);
    buffers_.erase(buffer);
}

void PixelPool::trim() {
    for (;;) {
        std::size_t freeBytes = 0;
        for (const Buffer& buffer : buffers_)
            if (!buffer.inUse) freeBytes += buffer.size;
        if (freeOrder_.empty() || keptFreeWithin(freeOrder_.size(), freeBytes)) return;
        const std::uint32_t oldest = freeOrder_.front();
        destroy(std::find_if(buffers_.begin(), buffers_.end(),
                             [oldest](const Buffer& b) { return b.id == oldest; }));
    }
}

}  // namespace mofu::reader_host
