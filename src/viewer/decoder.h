#pragma once
// The picture loader: turns a file into an image, choosing the reader by the file's content
// rather than its name, and reports failures as the classic error numbers.
//
// Readers: libjpeg-turbo for JPEG (read from the file a chunk at a time, with the EXIF
// orientation applied; held as three bytes a pixel unless its profile is converted), Qt's image
// readers for BMP (also run-length encoded), GIF, PNG (the picture on show: libpng row by row,
// laid out as Qt's reader lays it out), ICO/CUR (the largest entry), XBM, TIFF and
// the extra plugins (WebP, TGA…), our own metafile players for WMF and EMF, a small reader of
// our own for ANI (the first frame), and libavif, libheif and libjxl for AVIF, HEIC/HEIF and
// JPEG XL (opened on the first such file). A picture that carries a colour profile is converted
// to sRGB; one without is left as it is. Only JPEG, PNG, BMP and GIF are decoded in this process;
// every other format is decoded by the sandboxed reader helper (reader_host/), and refused as an
// invalid picture when no helper can be started.
//
// Failures: a missing file 53, a missing folder 76, an unreadable file 75 (other errno e:
// 10000 + e). Anything that no reader can decode is an invalid picture (481): empty, random or
// truncated data, and pictures whose pixels would need more than kMaxPictureMegabytes. A
// truncated file is refused even where a reader would happily return rows it never read.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <utility>

#include "platform/errors.h"

namespace mofu {

// The largest decoded picture (and the largest file) accepted, in megabytes: room for a
// 16,000 × 16,000 photograph at 4 bytes a pixel.
inline constexpr int kMaxPictureMegabytes = 1100;

// Metafiles are rendered at their natural size, but never larger than this on the longer side.
inline constexpr int kMaxMetafileSide = 4096;

struct DecodedPicture {
    DecodedPicture() = default;
    DecodedPicture(QImage picture, int errorNumber, QByteArray frames = {})
        : image(std::move(picture)), error(errorNumber), animation(std::move(frames)) {}

    QImage image;   // null when error != 0; an animation's first frame
    int error = 0;  // an ErrorNumber, or 10000 + errno
    // The encoded file when it is an animation (an animated GIF, WebP, AVIF or JPEG XL), for
    // Animation to play; empty for a still picture.
    QByteArray animation;
};

// Below this many pixels a picture is decoded in a moment: it is shown when done, never first
// as a preview that would only flash by.
inline constexpr qint64 kPreviewPixels = qint64(1) << 20;

// Told of a picture's progress while it is decoded on a worker thread, for the formats that can
// be shown before their end (a sequential JPEG, a PNG). Each function returns false to stop the
// decoding, which then yields an invalid picture.
struct RowWatcher {
    // Rows [0, rows) of `picture` hold their final pixels; the rows below are not written yet.
    // `picture` shares the buffer the decoder goes on writing.
    std::function<bool(const QImage& picture, int rows)> rows;
    // `picture` holds a whole coarse frame (a progressive JPEG's first scan, an interlaced PNG's
    // first pass, spread over the pixels the later ones fill): a preview, not the picture.
    std::function<bool(const QImage& picture)> preview;
    // Asked before the preview's pixels are overwritten; returns once the preview is no longer
    // read, from when on only rows reported by `rows` are.
    std::function<bool()> overwrite;
    // Asked between pieces of work that write no pixels (a progressive JPEG's later scans).
    std::function<bool()> goOn;
    // The fewest pixels a picture has for a preview to be made of it.
    qint64 previewFrom = kPreviewPixels;

    explicit operator bool() const { return bool(rows); }
    bool wantsPreview(qint64 pixels) const {
        return rows && preview && overwrite && pixels >= previewFrom;
    }
    bool going() const { return !goOn || goOn(); }
};

namespace reader_host {
class ReaderHost;
}

// Reads and decodes the file at `path`; `watcher`, when given, is told of the rows as they come.
// A format read by a helper is read by `helper` (null: the one for the picture on show).
DecodedPicture decodePicture(const QString& path, const RowWatcher& watcher = {},
                             reader_host::ReaderHost* helper = nullptr);

// Decodes a picture held in memory; the errors are those of decoding (481, 50003).
DecodedPicture decodePictureData(const QByteArray& data);

// Writes the picture as shown — composed on white, so any transparency is flattened — as a BMP
// file. Errors: read-only file or no permission 75, disk full 61, folder missing 76.
Status writeBmp(const QImage& picture, const QString& path);

}  // namespace mofu
