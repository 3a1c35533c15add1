#pragma once
// A still WebP decoded a band of its bytes at a time straight into its picture, so that the top
// of a large picture can be shown while the rows below it are still being decoded.
//
// The picture comes out as Qt's reader makes it, to the pixel and in the same layout: the same
// frame of the file is found the same way, decoded by the same library with the same settings
// into 32-bit pixels, with an alpha channel where the file's header declares one. A WebP that
// reader would treat otherwise (an animation, a colour profile to convert) is left to it.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>
#include <optional>

#include "viewer/decoder.h"

namespace mofu::decode {

bool looksLikeWebp(const QByteArray& data);

// Where the rows go. `canvas` is asked once, for the picture whose memory the decoder is to
// write (a null image: the file is read whole instead); `rows` is told after each band that
// rows [0, rows) hold their final pixels, and returns false to stop.
struct WebpRowsOut {
    std::function<QImage(QSize size, QImage::Format format)> canvas;
    std::function<bool(const QImage& picture, int rows)> rows;
};

// The WebP `data` decoded by rows into `out`'s canvas: the picture, or invalid (481) when the
// file is cut short or corrupt or the decoding was stopped. Nothing when it is no still WebP
// without a colour profile, when its library is missing, or when no canvas was given: read it
// whole, with Qt's reader.
std::optional<DecodedPicture> decodeWebpRows(const QByteArray& data, const WebpRowsOut& out);

// Opens the library now rather than on the first file; false when it is missing.
bool webpAvailable();

}  // namespace mofu::decode
