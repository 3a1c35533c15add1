#pragma once
// The individual readers behind decodePicture, and the byte helpers they share.

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "viewer/decoder.h"

namespace mofu {
class FrameSource;
}

namespace mofu::decode {

inline constexpr qint64 kMaxPictureBytes = qint64(kMaxPictureMegabytes) * 1024 * 1024;

inline const uchar* bytes(const QByteArray& data) {
    return reinterpret_cast<const uchar*>(data.constData());
}
inline std::uint16_t le16(const uchar* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
inline std::uint32_t le32(const uchar* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
inline std::uint16_t be16(const uchar* p) {
    return std::uint16_t((p[0] << 8) | p[1]);
}
inline std::uint32_t be32(const uchar* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

inline DecodedPicture invalidPicture() {
    return {QImage(), ErrInvalidPicture};
}

// width × height into `area`; false when either is negative or the product does not fit.
inline bool checkedArea(qint64 width, qint64 height, qint64* area) {
    return width >= 0 && height >= 0 && !__builtin_mul_overflow(width, height, area);
}

// True when a picture of width × height at 4 bytes a pixel stays within the allocation limit.
// Header fields reach 2^32: the product is checked, never wrapped.
inline bool sizeAllowed(qint64 width, qint64 height) {
    qint64 pixels = 0;
    return width > 0 && height > 0 && checkedArea(width, height, &pixels) &&
           pixels <= kMaxPictureBytes / 4;
}

// A picture this large (64 MB at 4 bytes a pixel) takes a noticeable time to make.
inline constexpr qint64 kLargePicturePixels = qint64(16) * 1024 * 1024;

// Whether a file of `fileSize` bytes may hold a picture of `pixels`, where its format spells at
// most `mostPixelsPerByte` pixels a byte. A large picture beyond that is a header that lies (a
// few bytes declaring gigabytes): it is refused at once rather than made and filled for seconds.
inline bool plausibleForFile(qint64 pixels, qint64 fileSize, qint64 mostPixelsPerByte) {
    return pixels <= kLargePicturePixels || pixels / mostPixelsPerByte <= fileSize;
}

// The Exif Orientation tag (1 to 8) of IFD0 in a TIFF-structured block; 0 when absent.
int orientationFromTiff(const uchar* tiff, std::size_t size);
// The picture turned and mirrored as an Exif orientation (1 to 8) says.
QImage oriented(QImage image, int orientation);

// False when a BMP's header declares more pixels than the file holds.
bool bmpComplete(const QByteArray& data);

bool looksLikeJpeg(const QByteArray& data);
bool looksLikeWmf(const QByteArray& data);
bool looksLikeEmf(const QByteArray& data);
bool looksLikeIco(const QByteArray& data);  // ICO or CUR
bool looksLikeAni(const QByteArray& data);
bool looksLikeGif(const QByteArray& data);
bool looksLikeAvif(const QByteArray& data);
bool looksLikeHeif(const QByteArray& data);  // HEIC and other HEIF, AVIF excepted
bool looksLikeJxl(const QByteArray& data);   // a bare codestream or its container

// True when `data` starts with an ISO base media 'ftyp' box naming one of `brands` (four
// characters each) as its major or a compatible brand.
bool isoBrand(const QByteArray& data, std::initializer_list<const char*> brands);
// True when an ISO base media file's properties turn or mirror a picture ('irot', 'imir'):
// those, not an Exif orientation, then say how it stands.
bool isoHasTransform(const QByteArray& data);
// The orientation (1 to 8) of an Exif block as a HEIF or AVIF file holds it; 0 when absent.
int exifBlockOrientation(const uchar* block, std::size_t size);

// A JPEG's bytes: `head`, then whatever the open file `fd` holds after it (-1: `head` is all
// there is); `fileSize` is the whole file's.
struct JpegBytes {
    QByteArray head;
    int fd = -1;
    qint64 fileSize = 0;
};

DecodedPicture decodeJpeg(const QByteArray& data);
DecodedPicture decodeJpeg(const JpegBytes& input, const RowWatcher& watcher = {});
DecodedPicture decodeWmf(const QByteArray& data);
DecodedPicture decodeEmf(const QByteArray& data);
DecodedPicture decodeIco(const QByteArray& data);
DecodedPicture decodeAni(const QByteArray& data);
DecodedPicture decodeGif(const QByteArray& data);
// Today's camera and web formats, through libraries opened on the first such file (50003 where
// the library is missing). Each reads only `data`; the animated ones keep it in `animation`.
DecodedPicture decodeAvif(const QByteArray& data);
DecodedPicture decodeHeif(const QByteArray& data);
DecodedPicture decodeJxl(const QByteArray& data);

// Open the library behind each of those readers now, rather than on its first file (the reader
// helper loads them while it is idle); false when the library is missing.
bool avifAvailable();
bool heifAvailable();
bool jxlAvailable();

// The frames of an AVIF sequence or an animated JPEG XL; null for anything else.
std::unique_ptr<FrameSource> openAvifFrames(const QByteArray& encoded);
std::unique_ptr<FrameSource> openJxlFrames(const QByteArray& encoded);

// Whether the picture whose file begins with `head` is read in the program: JPEG, PNG, BMP and
// GIF, the common formats whose readers are fuzzed and fast. Every other format is read by the
// helper process (reader_host/), which runs decodeByContent.
bool readInProgram(const QByteArray& head);

// Every reader of this process, chosen by content; the colours are left as the file has them.
// A new format's reader is added here, and so runs in the helper.
DecodedPicture decodeByContent(const QByteArray& data);

// Caps what Qt's readers may allocate for a picture (kMaxPictureMegabytes).
void setAllocationLimit();

// Any format Qt's readers know, detected from the content; `imageIndex` >= 0 picks an image of
// a multi-image file.
DecodedPicture decodeWithQt(const QByteArray& data, int imageIndex = -1,
                            const char* format = nullptr);

}  // namespace mofu::decode
