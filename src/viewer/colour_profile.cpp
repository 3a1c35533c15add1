/*
 * Finds the ICC profile embedded in a JPEG by walking its marker segments up to the image data and
 * joining the numbered APP2 chunks. Also converts a decoded image into sRGB through Qt's colour
 * space support.
 */
#include "viewer/colour_profile.h"

#include <QColorSpace>

#include <cstring>
#include <vector>

#include "viewer/decode_formats.h"

namespace mofu::decode {

QByteArray jpegIccProfile(const QByteArray& jpeg) {
    static constexpr char kTag[] = "ICC_PROFILE";  // with its terminating zero: 12 bytes
    const uchar* p = bytes(jpeg);
    const std::size_t size = std::size_t(jpeg.size());
    std::vector<QByteArray> chunks;
    // Starts after the two-byte start-of-image marker. Each segment is 0xFF, a marker byte and a
    // big-endian length that counts itself but not the marker.
    std::size_t pos = 2;
    while (pos + 4 <= size) {
        if (p[pos] != 0xFF) break;
        const uchar marker = p[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break;  // the image data starts
        const std::size_t length = be16(p + pos + 2);
        // A bad or overrunning length ends the walk, and the chunks collected so far are still
        // checked below.
        if (length < 2 || pos + 2 + length > size) break;
        if (marker == 0xE2 && length >= 2 + sizeof kTag + 2 &&
            std::memcmp(p + pos + 4, kTag, sizeof kTag) == 0) {
            // After the zero-terminated tag come the chunk's 1-based number and the total count,
            // and then its data.
            const std::size_t number = p[pos + 4 + sizeof kTag];
            const std::size_t count = p[pos + 5 + sizeof kTag];
            if (count == 0 || number == 0 || number > count) return {};
            // The first chunk found fixes the count. A later count that differs, or a number seen
            // twice, voids the whole profile. With a count of 3 and only chunks 1 and 3 present,
            // slot 2 stays empty and the result is empty.
            if (chunks.empty()) chunks.resize(count);
            if (chunks.size() != count || !chunks[number - 1].isEmpty()) return {};
            const std::size_t at = pos + 6 + sizeof kTag;
            chunks[number - 1] = jpeg.mid(qsizetype(at), qsizetype(pos + 2 + length - at));
        }
        pos += 2 + length;
    }
    QByteArray profile;
    for (const QByteArray& chunk : chunks) {
        if (chunk.isEmpty()) return {};
        profile += chunk;
    }
    return profile;
}

void convertToSrgb(QImage& image) {
    const QColorSpace space = image.colorSpace();
    // Leaves alone a picture with no valid space, or one already in sRGB.
    if (!space.isValid() || space == QColorSpace(QColorSpace::SRgb)) return;
    image.convertToColorSpace(QColorSpace::SRgb);
}

}  // namespace mofu::decode
