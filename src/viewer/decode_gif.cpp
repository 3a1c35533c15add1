// GIF: the block structure walked before Qt's reader sees the file, so that neither a frame
// cut short nor a logical screen far larger than anything drawn on it costs memory.

#include <algorithm>

#include "viewer/decode_formats.h"

namespace mofu::decode {

namespace {

// The most pixels `codes` LZW codes can stand for: the n-th code after a clear code spells at
// most n pixels, and no code more than the 4096 its dictionary can hold.
qint64 lzwPixelLimit(qint64 codes) {
    constexpr qint64 kDictionary = 4096;
    if (codes <= kDictionary) return codes * (codes + 1) / 2;
    return kDictionary * (kDictionary + 1) / 2 + (codes - kDictionary) * kDictionary;
}

struct GifLayout {
    bool firstFrameWhole = false;     // descriptor, colour table and every data block present
    bool firstFrameFillable = false;  // its data could spell all of its pixels
    int right = 0;                    // the extent the frames cover
    int bottom = 0;
    qint64 spellable = 0;  // the most pixels all the frames' data could spell together
};

// Skips a chain of data sub-blocks from `pos`, counting their bytes; false when the chain
// runs past the end.
bool skipSubBlocks(const uchar* p, std::size_t size, std::size_t& pos, qint64* bytes = nullptr) {
    while (pos < size) {
        const std::size_t length = p[pos++];
        if (length == 0) return true;
        pos += length;
        if (bytes) *bytes += qint64(length);
    }
    return false;
}

GifLayout gifLayout(const QByteArray& data) {
    GifLayout layout;
    const uchar* p = bytes(data);
    const std::size_t size = std::size_t(data.size());
    const int screenWidth = le16(p + 6);
    const int screenHeight = le16(p + 8);
    std::size_t pos = 13;
    if (p[10] & 0x80) pos += 3u << ((p[10] & 7) + 1);
    bool first = true;
    while (pos < size) {
        const uchar block = p[pos++];
        if (block == 0x21) {  // extension: a label, then sub-blocks
            ++pos;
            if (!skipSubBlocks(p, size, pos)) return layout;
        } else if (block == 0x2C) {  // an image
            if (pos + 9 > size) return layout;
            const int left = le16(p + pos);
            const int top = le16(p + pos + 2);
            const int width = le16(p + pos + 4);
            const int height = le16(p + pos + 6);
            const uchar flags = p[pos + 8];
            pos += 9;
            if (flags & 0x80) pos += 3u << ((flags & 7) + 1);
            if (pos >= size) return layout;
            const int minimumCodeSize = p[pos++];
            qint64 dataBytes = 0;
            if (!skipSubBlocks(p, size, pos, &dataBytes)) return layout;
            const qint64 codes = dataBytes * 8 / std::clamp(minimumCodeSize + 1, 3, 12);
            const bool fillable = qint64(width) * height <= lzwPixelLimit(codes);
            layout.spellable += std::min(qint64(width) * height, lzwPixelLimit(codes));
            // An empty frame draws nothing, wherever it claims to sit, nor does one off the
            // screen; and one whose data could not spell its pixels is broken: none of them
            // widens the canvas, and the others only as far as the screen reaches.
            if (width > 0 && height > 0 && fillable && left < screenWidth && top < screenHeight) {
                layout.right = std::max(layout.right, std::min(left + width, screenWidth));
                layout.bottom = std::max(layout.bottom, std::min(top + height, screenHeight));
            }
            if (first) {
                layout.firstFrameWhole = true;
                layout.firstFrameFillable = fillable;
                first = false;
            }
        } else {
            return layout;  // the trailer, or garbage after the frames
        }
    }
    return layout;
}

}  // namespace

bool looksLikeGif(const QByteArray& data) {
    return data.size() >= 13 && (data.startsWith("GIF87a") || data.startsWith("GIF89a"));
}

DecodedPicture decodeGif(const QByteArray& data) {
    const uchar* p = bytes(data);
    if (!looksLikeGif(data) || !sizeAllowed(le16(p + 6), le16(p + 8))) return invalidPicture();
    const GifLayout layout = gifLayout(data);
    if (!layout.firstFrameWhole || !layout.firstFrameFillable) return invalidPicture();
    // The reader makes a canvas of the logical screen: one larger than every frame is cut to
    // what the frames cover, as nothing but the background would ever show beyond that.
    const int width = le16(p + 6);
    const int height = le16(p + 8);
    const int fittedWidth = std::min(width, std::max(1, layout.right));
    const int fittedHeight = std::min(height, std::max(1, layout.bottom));
    // A large canvas that the frames leave mostly empty (they may sit far from its corner) is a
    // screen that lies about its picture.
    const qint64 canvas = qint64(fittedWidth) * fittedHeight;
    if (canvas > kLargePicturePixels && canvas > layout.spellable) return invalidPicture();
    if (fittedWidth == width && fittedHeight == height) return decodeWithQt(data, -1, "gif");
    QByteArray fitted = data;
    const auto put16 = [&fitted](int at, int value) {
        fitted[at] = char(value & 0xFF);
        fitted[at + 1] = char((value >> 8) & 0xFF);
    };
    put16(6, fittedWidth);
    put16(8, fittedHeight);
    return decodeWithQt(fitted, -1, "gif");
}

}  // namespace mofu::decode
