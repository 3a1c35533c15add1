/*
 * Packs a QImage into a 32-byte header followed by its rows at exactly width times 4 bytes each.
 * The header holds eight magic bytes, then width, height, format, dots per metre in x and y, and a
 * reserved word. Reading such a block back checks the magic, format, dimensions and total size
 * first.
 */
#include "window/raw_asset.h"

#include <cstring>

namespace mofu::raw_asset {

namespace {

constexpr char Magic[8] = {'M', 'O', 'F', 'U', 'R', 'A', 'W', '1'};

// Little-endian 32-bit fields after the magic; the rows start 32 bytes in, so that data which
// starts on a 4-byte boundary keeps its rows on one.
struct Header {
    quint32 width, height, format, dotsX, dotsY, reserved[1];
};
constexpr qsizetype HeaderSize = 32;
static_assert(sizeof(Magic) + sizeof(Header) == HeaderSize);

bool kept(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

}  // namespace

QByteArray encode(const QImage& source) {
    const QImage image =
        kept(source.format()) ? source : source.convertToFormat(QImage::Format_ARGB32);
    const Header header{quint32(image.width()),         quint32(image.height()),
                        quint32(image.format()),        quint32(image.dotsPerMeterX()),
                        quint32(image.dotsPerMeterY()), {0}};
    // Rows are written unpadded, one constScanLine copy each, so a 64 x 64 image takes 32 + 64 *
    // 256 = 16416 bytes.
    const qsizetype row = qsizetype(image.width()) * 4;
    QByteArray out(HeaderSize + row * image.height(), Qt::Uninitialized);
    std::memcpy(out.data(), Magic, sizeof(Magic));
    std::memcpy(out.data() + sizeof(Magic), &header, sizeof(header));
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(out.data() + HeaderSize + row * y, image.constScanLine(y), size_t(row));
    return out;
}

QImage decode(const uchar* bytes, qsizetype size) {
    if (!bytes || size < HeaderSize || std::memcmp(bytes, Magic, sizeof(Magic)) != 0) return {};
    Header header;
    std::memcpy(&header, bytes + sizeof(Magic), sizeof(header));
    const auto format = QImage::Format(header.format);
    // The 4096 limits keep width times 4 times height within 64 MiB, and the exact size test
    // rejects truncated or padded input.
    if (!kept(format) || header.width == 0 || header.height == 0 || header.width > 4096 ||
        header.height > 4096 || size != HeaderSize + qsizetype(header.width) * 4 * header.height)
        return {};
    const uchar* rows = bytes + HeaderSize;
    const int w = int(header.width);
    const int h = int(header.height);
    // The constructor taking a const pointer wraps the rows without copying them. Unaligned rows
    // go into a fresh image instead, which the check below detects by comparing its bits with
    // rows.
    QImage image = (reinterpret_cast<quintptr>(rows) % 4 == 0) ? QImage(rows, w, h, w * 4, format)
                                                               : QImage(w, h, format);
    if (image.isNull()) return {};
    if (image.constBits() != rows) std::memcpy(image.bits(), rows, size_t(size - HeaderSize));
    image.setDotsPerMeterX(int(header.dotsX));
    image.setDotsPerMeterY(int(header.dotsY));
    return image;
}

}  // namespace mofu::raw_asset
