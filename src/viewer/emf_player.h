#pragma once
// Plays the records of an enhanced metafile onto a QPainter through the device context the WMF
// player uses too: EMF is WMF with 32-bit coordinates, paths, map modes and world transforms.
// In a dual file (EMF+ in comments) the GDI records are the complete picture and are drawn.

#include <QImage>
#include <QSize>

#include <cstddef>

namespace mofu::decode {

// Renders the file (whole records from the header to the EOF record, checked by the caller)
// onto a transparent picture of `size`, its frame filling the picture. Null when the file
// would cost more drawing than any real picture does.
QImage playEmf(const unsigned char* data, std::size_t size, QSize pictureSize);

}  // namespace mofu::decode
