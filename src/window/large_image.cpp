#include "window/large_image.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace mofu {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

struct Mapping {
    void* start;
    std::size_t length;
};

void unmap(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->start, mapping->length);
    delete mapping;
}

// `bytes` of anonymous memory starting on a huge-page boundary, advised to be backed by huge
// pages; nullptr when the mapping fails. The run ends on an ordinary page: the kernel backs the
// last, partial stretch with small pages rather than a whole huge page the picture half uses.
uchar* mapAligned(std::size_t bytes, Mapping* mapping) {
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t length = (bytes + page - 1) / page * page;
    void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (base + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    // The slack on either side of the aligned run goes back at once.
    if (aligned > base) ::munmap(raw, aligned - base);
    const std::uintptr_t end = aligned + length;
    const std::uintptr_t rawEnd = base + length + kHugePage;
    if (rawEnd > end) ::munmap(reinterpret_cast<void*>(end), rawEnd - end);
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
#endif
    *mapping = {reinterpret_cast<void*>(aligned), length};
    return reinterpret_cast<uchar*>(aligned);
}

}  // namespace

QImage makeLargeImage(int width, int height, QImage::Format format) {
    if (width <= 0 || height <= 0) return QImage();
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows padded to 32 bits, as QImage pads its own.
    const qsizetype bytesPerLine = ((qsizetype(width) * depth + 31) >> 5) << 2;
    qsizetype bytes = 0;
    if (depth <= 0 || __builtin_mul_overflow(bytesPerLine, qsizetype(height), &bytes) ||
        bytes < kLargeImageBytes) {
        return QImage(width, height, format);
    }
    Mapping mapping{};
    uchar* data = mapAligned(std::size_t(bytes), &mapping);
    if (!data) return QImage(width, height, format);
    auto* owned = new Mapping(mapping);
    QImage image(data, width, height, bytesPerLine, format, unmap, owned);
    if (image.isNull()) unmap(owned);  // refused by QImage: nothing else holds the buffer
    return image;
}

}  // namespace mofu
