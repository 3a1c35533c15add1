#include "reader_host/pixels.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "viewer/decode_formats.h"

namespace mofu::reader_host {

namespace {

constexpr int kSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;

// The largest bytes a pixel of any sendable format.
constexpr qint64 kMostBytesPerPixel = 16;

void unmap(void* info) {
    const auto* mapping = static_cast<const std::pair<void*, std::size_t>*>(info);
    ::munmap(mapping->first, mapping->second);
    delete mapping;
}

}  // namespace

bool sendableFormat(QImage::Format format) {
    switch (format) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
        case QImage::Format_RGB888:
        case QImage::Format_BGR888:
        case QImage::Format_RGBX8888:
        case QImage::Format_RGBA8888:
        case QImage::Format_RGBA8888_Premultiplied:
        case QImage::Format_Grayscale8:
        case QImage::Format_Grayscale16:
        case QImage::Format_RGBX64:
        case QImage::Format_RGBA64:
        case QImage::Format_RGBA64_Premultiplied:
        case QImage::Format_RGBX32FPx4:
        case QImage::Format_RGBA32FPx4:
        case QImage::Format_RGBA32FPx4_Premultiplied:
            return true;
        default:
            return false;
    }
}

int pixelsToMemfd(const QImage& picture, Reply* reply) {
    // Colour tables and odd packings become plain 32-bit pixels: the program reads only rows.
    const QImage image =
        sendableFormat(picture.format())
            ? picture
            : picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                : QImage::Format_RGB32);
    if (image.isNull()) return -1;
    const std::size_t size = std::size_t(image.sizeInBytes());
    const int fd = ::memfd_create("mofu-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return -1;
    bool written = ::ftruncate(fd, off_t(size)) == 0;
    if (written) {
        void* memory =
            ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
        written = memory != MAP_FAILED;
        if (written) {
            std::memcpy(memory, image.constBits(), size);
            ::munmap(memory, size);
        }
    }
    if (!written || ::fcntl(fd, F_ADD_SEALS, kSeals) != 0) {
        ::close(fd);
        return -1;
    }
    reply->width = image.width();
    reply->height = image.height();
    reply->bytesPerLine = int(image.bytesPerLine());
    reply->format = int(image.format());
    return fd;
}

QImage pixelsFromMemfd(int fd, const Reply& reply) {
    const auto format = QImage::Format(reply.format);
    if (fd < 0 || !sendableFormat(format) || !decode::sizeAllowed(reply.width, reply.height))
        return {};
    const qint64 rowBytes =
        (qint64(reply.width) * QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8;
    if (reply.bytesPerLine < rowBytes || reply.bytesPerLine % 4 != 0 ||
        reply.bytesPerLine > rowBytes + 64)
        return {};
    const qint64 size = qint64(reply.bytesPerLine) * reply.height;
    if (size > qint64(reply.width) * reply.height * kMostBytesPerPixel + 64 * qint64(reply.height))
        return {};
    // Unsealed, the helper could shrink the file under the mapping (a fault on reading it) or
    // change the pixels while they are shown.
    struct stat st {};
    if (::fcntl(fd, F_GET_SEALS) != kSeals || ::fstat(fd, &st) != 0 || st.st_size < size) return {};
    void* memory = ::mmap(nullptr, std::size_t(size), PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (memory == MAP_FAILED) return {};
    auto* mapping = new std::pair<void*, std::size_t>(memory, std::size_t(size));
    return QImage(static_cast<const uchar*>(memory), reply.width, reply.height, reply.bytesPerLine,
                  format, unmap, mapping);
}

}  // namespace mofu::reader_host
