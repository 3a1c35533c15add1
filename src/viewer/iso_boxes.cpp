// Looks into ISO base media files (HEIF, AVIF) without a library: their brands, which name what
// kind of picture they hold, and whether they turn it; and an Exif block's orientation.

#include "viewer/decode_formats.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>

namespace mofu::decode {

bool isoBrand(const QByteArray& data, std::initializer_list<const char*> brands) {
    // 'ftyp': size, type, major brand, minor version, then compatible brands to the box's end.
    if (data.size() < 16 || std::memcmp(data.constData() + 4, "ftyp", 4) != 0) return false;
    const qint64 boxEnd = std::min<qint64>(be32(bytes(data)), data.size());
    if (boxEnd < 16) return false;
    const auto named = [&](qint64 at) {
        for (const char* brand : brands)
            if (std::memcmp(data.constData() + at, brand, 4) == 0) return true;
        return false;
    };
    if (named(8)) return true;
    for (qint64 at = 16; at + 4 <= boxEnd; at += 4)
        if (named(at)) return true;
    return false;
}

bool isoHasTransform(const QByteArray& data) {
    // The properties sit in the top-level 'meta' box; the pixels elsewhere cannot fake one.
    const uchar* p = bytes(data);
    qint64 at = 0;
    while (at + 8 <= data.size()) {
        qint64 size = be32(p + at);
        if (size == 1 && at + 16 <= data.size())
            size = qint64(std::min<quint64>((quint64(be32(p + at + 8)) << 32) | be32(p + at + 12),
                                            quint64(data.size())));
        if (size == 0) size = data.size() - at;  // to the end of the file
        if (size < 8 || size > data.size() - at) return false;
        if (std::memcmp(p + at + 4, "meta", 4) == 0) {
            const QByteArrayView meta(data.constData() + at, size);
            return meta.contains("irot") || meta.contains("imir");
        }
        at += size;
    }
    return false;
}

int exifBlockOrientation(const uchar* block, std::size_t size) {
    // HEIF prefixes the TIFF header with its offset; other writers with "Exif\0\0", or nothing.
    constexpr std::size_t kLookAhead = 64;
    for (std::size_t at = 0; at + 4 <= std::min(size, kLookAhead); ++at) {
        if ((std::memcmp(block + at, "II*\0", 4) == 0 || std::memcmp(block + at, "MM\0*", 4) == 0))
            return orientationFromTiff(block + at, size - at);
    }
    return 0;
}

}  // namespace mofu::decode
