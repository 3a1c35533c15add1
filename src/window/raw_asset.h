#pragma once
// The program's own pictures as they are compiled in: already decoded, so that showing the first
// window costs no PNG decoding. A small header, then the rows as QImage holds them in memory.
// The build turns each PNG of assets/ into this form (tools/pack); the PNGs stay the source.

#include <QByteArray>
#include <QImage>

namespace mofu::raw_asset {

// `image` as a raw asset; only 32-bit formats are kept as they are, others are converted first.
QByteArray encode(const QImage& image);

// The picture a raw asset holds, or a null image when `bytes` is not one. Where the rows lie on
// a 4-byte boundary the image uses them in place (they must then outlive it and never change,
// as compiled-in data does); otherwise they are copied.
QImage decode(const uchar* bytes, qsizetype size);

}  // namespace mofu::raw_asset
