#pragma once
// Plays the records of a Windows metafile onto a QPainter: the object table, the device-context
// state and the drawing records a picture uses, in their real colours. Everything it reads is
// checked against the record it belongs to, and the work one file may cause is bounded.

#include <QByteArray>
#include <QImage>
#include <QRectF>

#include <cstddef>
#include <cstdint>

namespace mofu::decode {

struct WmfRecords {
    const unsigned char* data = nullptr;  // the first record, after the header
    std::size_t size = 0;                 // up to the end the header declares
};

// The logical frame of a file without a placeable header: its window, or else the extent of
// what it draws. Empty when neither is known.
QRectF wmfDrawingFrame(const WmfRecords& records);

// The EMF that office programs carry in a WMF's comment escapes, the same picture in 32-bit
// coordinates with paths and alpha; empty when the file has none or only part of one.
QByteArray wmfEmbeddedEmf(const WmfRecords& records);

// Renders `frame` (logical units; a negative extent mirrors) onto a transparent picture of
// `size`. Null when the file would cost more drawing than any real picture does.
QImage playWmf(const WmfRecords& records, const QRectF& frame, QSize size);

}  // namespace mofu::decode
