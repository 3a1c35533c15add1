// Metafiles: WMF played by our own player onto a QPainter, EMF through libemf2svg rendered with
// Qt SVG. The record framing is checked first, so that neither ever sees an incomplete file.

#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/late_library.h"
#include "viewer/decode_formats.h"
#include "viewer/wmf_player.h"

#include <emf2svg.h>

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

DecodedPicture renderSvg(QSvgRenderer& renderer, QSize size) {
    if (size.isEmpty() || !renderer.isValid()) return invalidPicture();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return invalidPicture();
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return {image, ErrNone};
}

// True when the file holds all that its standard header (after the optional placeable one)
// declares, in whole records up to the EOF record.
bool wmfComplete(const QByteArray& data) {
    const std::size_t size = std::size_t(data.size());
    const std::size_t start = le32(bytes(data)) == kPlaceableKey ? kPlaceableSize : 0;
    if (start + kWmfHeaderSize > size) return false;
    const uchar* header = bytes(data) + start;
    const std::size_t declared = std::size_t(le32(header + 6)) * 2;  // in 16-bit words
    if (declared < kWmfHeaderSize || start + declared > size) return false;
    // Walk the records up to the EOF record (size 3 words, function 0).
    std::size_t pos = start + kWmfHeaderSize;
    const std::size_t end = start + declared;
    while (pos + 6 <= end) {
        const std::size_t recordSize = std::size_t(le32(bytes(data) + pos)) * 2;
        if (recordSize < 6 || pos + recordSize > end) return false;
        if (le16(bytes(data) + pos + 4) == 0) return true;
        pos += recordSize;
    }
    return false;
}

// The header's device bounds (inclusive) and its frame (0.01 mm, exclusive) both hold a picture.
bool emfHasBounds(const uchar* header) {
    const auto at = [header](int offset) { return qint64(qint32(le32(header + offset))); };
    return at(16) >= at(8) && at(20) >= at(12) && at(32) > at(24) && at(36) > at(28);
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
    if (!wmfComplete(data)) return invalidPicture();
    const uchar* p = bytes(data);
    const bool placeable = le32(p) == kPlaceableKey;
    const uchar* header = p + (placeable ? kPlaceableSize : 0);
    const WmfRecords records{header + kWmfHeaderSize,
                             std::size_t(le32(header + 6)) * 2 - kWmfHeaderSize, le16(header + 10)};
    QRectF frame;
    QSize size;
    if (placeable) {
        // The placeable header's frame is the picture, whatever the drawing covers; a frame
        // given right to left or bottom to top mirrors it.
        const int left = qint16(le16(p + 6));
        const int top = qint16(le16(p + 8));
        const int right = qint16(le16(p + 10));
        const int bottom = qint16(le16(p + 12));
        const int unitsPerInch = le16(p + 14);
        if (unitsPerInch == 0) return invalidPicture();
        frame = QRectF(QPointF(left, top), QPointF(right, bottom));
        size = renderSize(std::abs(right - left) * kScreenDpi / unitsPerInch,
                          std::abs(bottom - top) * kScreenDpi / unitsPerInch);
    } else {
        // Without a header the file's window, or else its drawing's extent, is all there is.
        frame = wmfDrawingFrame(records);
        size = renderSize(std::abs(frame.width()), std::abs(frame.height()));
    }
    if (size.isEmpty()) return invalidPicture();
    const QImage image = playWmf(records, frame, size);
    if (image.isNull()) return invalidPicture();
    return {image, ErrNone};
}

DecodedPicture decodeEmf(const QByteArray& data) {
    if (!emfComplete(data)) return invalidPicture();
    char nameSpace[] = "svg";
    generatorOptions options{};
    options.nameSpace = nameSpace;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    QByteArray input = data;  // the converter wants a writable buffer
    char* svgText = nullptr;
    std::size_t svgLength = 0;
    // The converter is loaded with the first EMF: most sessions never see one.
    static const auto convert = lateFunction<decltype(&emf2svg)>("libemf2svg.so.1", "emf2svg");
    if (!convert) return {QImage(), ErrDecoderFailure};
    const int converted =
        convert(input.data(), std::size_t(input.size()), &svgText, &svgLength, &options);
    const std::unique_ptr<char, decltype(&std::free)> owner(svgText, &std::free);
    if (!converted || !svgText) return invalidPicture();
    QSvgRenderer renderer(QByteArray(svgText, qsizetype(svgLength)));
    const QSizeF natural = renderer.viewBoxF().size();
    return renderSvg(renderer, renderSize(natural.width(), natural.height()));
}

}  // namespace mofu::decode
