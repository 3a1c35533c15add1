// Metafiles: WMF and EMF played by our own players onto a QPainter. The record framing is
// checked first, so that neither ever sees an incomplete file.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "viewer/decode_formats.h"
#include "viewer/emf_player.h"
#include "viewer/wmf_player.h"

namespace mofu::decode {

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kPlaceableSize = 22;
constexpr std::size_t kWmfHeaderSize = 18;
constexpr std::size_t kEmfHeaderMin = 88;
constexpr std::uint32_t kEmrHeader = 1;
constexpr std::uint32_t kEmrEof = 14;
constexpr double kScreenDpi = 96.0;

// The rendered size: the natural one, shrunk to kMaxMetafileSide on the longer side. Empty or
// nonsensical bounds give an empty size.
QSize renderSize(double width, double height) {
    if (!(width >= 1 && height >= 1) || !std::isfinite(width) || !std::isfinite(height)) {
        return {};
    }
    const double scale = std::min(1.0, kMaxMetafileSide / std::max(width, height));
    return {std::max(1, int(std::lround(width * scale))),
            std::max(1, int(std::lround(height * scale)))};
}

// The bytes of the records, from after the standard header (itself after the optional
// placeable one) to the end of the EOF record; 0 when the file ends before it. The header's
// size field is only a hint: some producers count the placeable header in it, so the records
// themselves and the end of the file decide.
std::size_t wmfRecordBytes(const QByteArray& data) {
    const std::size_t size = std::size_t(data.size());
    const std::size_t start = le32(bytes(data)) == kPlaceableKey ? kPlaceableSize : 0;
    if (start + kWmfHeaderSize > size) return 0;
    // Walk the records up to the EOF record (function 0).
    const std::size_t first = start + kWmfHeaderSize;
    std::size_t pos = first;
    while (pos + 6 <= size) {
        const std::size_t recordSize = std::size_t(le32(bytes(data) + pos)) * 2;
        if (recordSize < 6 || recordSize > size - pos) return 0;
        if (le16(bytes(data) + pos + 4) == 0) return pos + recordSize - first;
        pos += recordSize;
    }
    return 0;
}

// The header's frame (0.01 mm, exclusive) or else its device bounds (inclusive) hold a picture.
bool emfHasBounds(const uchar* header) {
    const auto at = [header](int offset) { return qint64(qint32(le32(header + offset))); };
    return (at(32) > at(24) && at(36) > at(28)) || (at(16) >= at(8) && at(20) >= at(12));
}

// Records from the header to the EOF record, each whole and inside the file.
bool emfComplete(const QByteArray& data) {
    const uchar* p = bytes(data);
    const std::size_t size = std::size_t(data.size());
    std::size_t pos = 0;
    while (pos + 8 <= size) {
        const std::uint32_t type = le32(p + pos);
        const std::size_t recordSize = le32(p + pos + 4);
        if (recordSize < 8 || recordSize % 4 != 0 || recordSize > size - pos) return false;
        if ((pos == 0) != (type == kEmrHeader)) return false;
        if (type == kEmrEof) return true;
        if (type == kEmrHeader && (recordSize < kEmfHeaderMin || !emfHasBounds(p))) return false;
        pos += recordSize;
    }
    return false;
}

}  // namespace

bool looksLikeWmf(const QByteArray& data) {
    if (data.size() < qsizetype(kWmfHeaderSize)) return false;
    const uchar* p = bytes(data);
    if (le32(p) == kPlaceableKey) return true;
    const int type = le16(p);
    const int headerWords = le16(p + 2);
    const int version = le16(p + 4);
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

bool looksLikeEmf(const QByteArray& data) {
    const uchar* p = bytes(data);
    return data.size() >= qsizetype(kEmfHeaderMin) && le32(p) == kEmrHeader &&
           le32(p + 40) == 0x464D4520;  // " EMF"
}

DecodedPicture decodeWmf(const QByteArray& data) {
    const std::size_t recordBytes = wmfRecordBytes(data);
    if (recordBytes == 0) return invalidPicture();
    const uchar* p = bytes(data);
    const bool placeable = le32(p) == kPlaceableKey;
    const uchar* header = p + (placeable ? kPlaceableSize : 0);
    const WmfRecords records{header + kWmfHeaderSize, recordBytes};
    QRectF frame;
    QSize size;
    if (placeable) {
        // The placeable header's frame is the picture, whatever the drawing covers. Its edges
        // are a hint that real files get wrong (right before left): only the window's own
        // direction mirrors the drawing. A header without units per inch is taken to mean
        // the screen's.
        const int left = qint16(le16(p + 6));
        const int top = qint16(le16(p + 8));
        const int right = qint16(le16(p + 10));
        const int bottom = qint16(le16(p + 12));
        const int unitsPerInch = le16(p + 14) ? le16(p + 14) : int(kScreenDpi);
        frame = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
        size = renderSize(std::abs(right - left) * kScreenDpi / unitsPerInch,
                          std::abs(bottom - top) * kScreenDpi / unitsPerInch);
    }
    if (size.isEmpty()) {
        // Without a usable header the file's window, or else its drawing's extent, is all
        // there is.
        frame = wmfDrawingFrame(records);
        size = renderSize(std::abs(frame.width()), std::abs(frame.height()));
    }
    if (size.isEmpty()) return invalidPicture();
    // An EMF of the same picture inside, whole, says it better than the WMF's own records.
    if (const QByteArray emf = wmfEmbeddedEmf(records); looksLikeEmf(emf) && emfComplete(emf)) {
        const QImage image = playEmf(bytes(emf), std::size_t(emf.size()), size);
        if (!image.isNull()) return {image, ErrNone};
    }
    const QImage image = playWmf(records, frame, size);
    if (image.isNull()) return invalidPicture();
    return {image, ErrNone};
}

namespace {

// An EMF's size: its frame (0.01 mm) at the screen's resolution; the device bounds only when
// the frame holds no picture. Producers disagree on the bounds' scale, never on the frame.
QSize emfSize(const uchar* header) {
    const auto at = [header](int offset) { return double(qint32(le32(header + offset))); };
    const double frameWidth = at(32) - at(24);
    const double frameHeight = at(36) - at(28);
    if (frameWidth > 0 && frameHeight > 0) {
        constexpr double kPixelsPerHundredthMm = kScreenDpi / 2540.0;
        const QSize size =
            renderSize(frameWidth * kPixelsPerHundredthMm, frameHeight * kPixelsPerHundredthMm);
        if (!size.isEmpty()) return size;
    }
    return renderSize(at(16) - at(8) + 1, at(20) - at(12) + 1);
}

}  // namespace

DecodedPicture decodeEmf(const QByteArray& data) {
    if (!emfComplete(data)) return invalidPicture();
    const QImage image = playEmf(bytes(data), std::size_t(data.size()), emfSize(bytes(data)));
    if (image.isNull()) return invalidPicture();
    return {image, ErrNone};
}

}  // namespace mofu::decode
