#pragma once
// Pictures and clicks for the UI tests of the viewer and the navigator: picture files are made
// at test time.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>

#include <vector>

namespace mofu {

class FileList;

// A picture of one colour encoded as `format` ("BMP", "PNG", "JPG"). With `padTo` above the
// encoded size, zero bytes are appended (readers stop at the picture's own end), so a test can
// have a picture file of an exact length.
QByteArray pictureBytes(QSize size, QColor color, const char* format = "BMP", qint64 padTo = 0);

// A photograph's worth of detail (noise over gradients, the same each time), so that every row
// decodes to different pixels and a row out of place shows.
QImage noisyPicture(QSize size);
// That picture as a JPEG of quality 90, sequential or progressive.
QByteArray noisyJpegBytes(QSize size, bool progressive = false);

// An animated GIF of `size` (at most 64 pixels): one frame of each colour (at most four) in
// turn, each shown `delayMs` (kept in hundredths of a second), looping for ever.
// Three-bit LZW codes packed into one data sub-block and its terminator (at most 255 bytes).
QByteArray gifImageData(const std::vector<unsigned>& codes);

QByteArray animatedGifBytes(QSize size, const QList<QColor>& frames, int delayMs);

// `image` as a still WebP written by Qt's writer: lossy below quality 100, lossless at 100.
QByteArray webpBytesOf(const QImage& image, int quality);

// An animated WebP: one lossless frame of each colour in turn, each shown `delayMs`.
QByteArray animatedWebpBytes(QSize size, const QList<QColor>& frames, int delayMs);

// Bytes that no picture reader accepts.
QByteArray brokenBytes(int length);

// A left click on entry `index` of the list, with `modifiers`.
void clickEntry(FileList* list, int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace mofu
