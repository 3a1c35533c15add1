// JPEG through libturbojpeg, decoded straight into the picture's own pixel buffer.

#include <turbojpeg.h>

#include <QColorSpace>
#include <QTransform>

#include <algorithm>
#include <cstring>

#include "viewer/colour_profile.h"
#include "viewer/decode_formats.h"
#include "viewer/large_image.h"

namespace mofu::decode {

namespace {

class Decompressor {
public:
    Decompressor() : handle_(tjInitDecompress()) {}
    ~Decompressor() {
        if (handle_) tjDestroy(handle_);
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    tjhandle get() const { return handle_; }

private:
    tjhandle handle_;
};

// The Orientation tag (0x0112) of IFD0 in a TIFF-structured Exif block; 0 when absent.
int orientationFromTiff(const uchar* tiff, std::size_t size) {
    if (size < 8) return 0;
    bool little;
    if (tiff[0] == 'I' && tiff[1] == 'I') {
        little = true;
    } else if (tiff[0] == 'M' && tiff[1] == 'M') {
        little = false;
    } else {
        return 0;
    }
    auto u16 = [little](const uchar* p) { return little ? le16(p) : be16(p); };
    auto u32 = [little](const uchar* p) { return little ? le32(p) : be32(p); };
    if (u16(tiff + 2) != 42) return 0;
    const std::size_t ifd = u32(tiff + 4);
    if (ifd < 8 || ifd + 2 > size) return 0;
    const std::size_t count = u16(tiff + ifd);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + 12 * i;
        if (entry + 12 > size) return 0;
        if (u16(tiff + entry) != 0x0112) continue;
        const int type = u16(tiff + entry + 2);  // SHORT, its value held in the entry itself
        const int value = u16(tiff + entry + 8);
        return type == 3 && value >= 1 && value <= 8 ? value : 0;
    }
    return 0;
}

// The EXIF orientation (1 to 8) from the APP1 segments before the image data; 1 when absent.
int exifOrientation(const QByteArray& data) {
    const uchar* p = bytes(data);
    const std::size_t size = std::size_t(data.size());
    std::size_t pos = 2;
    while (pos + 4 <= size) {
        if (p[pos] != 0xFF) return 1;
        const uchar marker = p[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;  // the image data starts: no Exif
        const std::size_t length = be16(p + pos + 2);
        if (length < 2 || pos + 2 + length > size) return 1;
        if (marker == 0xE1 && length >= 8 && std::memcmp(p + pos + 4, "Exif\0\0", 6) == 0) {
            if (const int o = orientationFromTiff(p + pos + 10, length - 8)) return o;
        }
        pos += 2 + length;
    }
    return 1;
}

QImage oriented(QImage image, int orientation) {
    switch (orientation) {
        case 2:
            return std::move(image).mirrored(true, false);
        case 3:
            return std::move(image).mirrored(true, true);
        case 4:
            return std::move(image).mirrored(false, true);
        case 5:
            return image.transformed(QTransform().rotate(90)).mirrored(true, false);
        case 6:
            return image.transformed(QTransform().rotate(90));
        case 7:
            return image.transformed(QTransform().rotate(90)).mirrored(false, true);
        case 8:
            return image.transformed(QTransform().rotate(270));
        default:
            return image;
    }
}

// Entropy-coded data never holds FF D9, so a stream whose first scan is not followed by an EOI
// marker somewhere was cut short.
bool hasEndOfImage(const QByteArray& data) {
    const uchar* p = bytes(data);
    const uchar* end = p + data.size();
    static constexpr uchar sos[] = {0xFF, 0xDA};
    static constexpr uchar eoi[] = {0xFF, 0xD9};
    const uchar* scan = std::search(p + 2, end, std::begin(sos), std::end(sos));
    return scan != end && std::search(scan, end, std::begin(eoi), std::end(eoi)) != end;
}

}  // namespace

bool looksLikeJpeg(const QByteArray& data) {
    const uchar* p = bytes(data);
    return data.size() >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF;
}

DecodedPicture decodeJpeg(const QByteArray& data) {
    Decompressor tj;
    if (!tj.get()) return {QImage(), ErrDecoderFailure};
    const uchar* source = bytes(data);
    const auto sourceSize = static_cast<unsigned long>(data.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(tj.get(), source, sourceSize, &width, &height, &subsampling,
                            &colorspace) != 0) {
        return invalidPicture();
    }
    // Every 8 x 8 block costs at least one bit of its DC code: 512 pixels a byte at best.
    constexpr qint64 kJpegMostPixelsPerByte = 1024;
    if (!sizeAllowed(width, height) ||
        !plausibleForFile(qint64(width) * height, data.size(), kJpegMostPixelsPerByte)) {
        return invalidPicture();
    }
    // libjpeg-turbo converts no CMYK to RGB; Qt's reader does (and applies the orientation).
    if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) return decodeWithQt(data);

    QImage image = makeLargeImage(width, height, QImage::Format_RGB32);
    if (image.isNull()) return invalidPicture();
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    constexpr int pixelFormat = TJPF_BGRX;  // 0xffRRGGBB in memory; X is written as 0xFF
#else
    constexpr int pixelFormat = TJPF_XRGB;
#endif
    if (tjDecompress2(tj.get(), source, sourceSize, image.bits(), width,
                      static_cast<int>(image.bytesPerLine()), height, pixelFormat, 0) != 0) {
        // A warning still delivers every row (damaged parts come out grey), so a picture with
        // a few corrupt bytes is shown; a file cut short is refused like any truncated file.
        if (tjGetErrorCode(tj.get()) != TJERR_WARNING || !hasEndOfImage(data)) {
            return invalidPicture();
        }
    }
    // The library hands back no profile: the caller converts from the one the markers hold.
    if (const QByteArray profile = jpegIccProfile(data); !profile.isEmpty()) {
        const QColorSpace space = QColorSpace::fromIccProfile(profile);
        if (space.isValid()) image.setColorSpace(space);
    }
    return {oriented(std::move(image), exifOrientation(data)), ErrNone};
}

}  // namespace mofu::decode
