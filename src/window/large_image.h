#pragma once
// Pixel buffers for large pictures. A photograph of 24 million pixels is 96 MB: made of ordinary
// pages, the kernel takes one fault for every 4 KB the decoder writes, which costs as much as the
// decoding itself. A large buffer is asked for in huge pages instead (aligned to them, and
// advised so), which the kernel hands over a few at a time.

#include <QImage>

namespace mofu {

// A width x height image of `format`, left uninitialised like QImage's own; a null image when
// the memory is not there. Images of at least kLargeImageBytes live in a buffer of huge pages
// where the system grants them, and in an ordinary one otherwise.
QImage makeLargeImage(int width, int height, QImage::Format format);

inline constexpr qsizetype kLargeImageBytes = qsizetype(4) << 20;

}  // namespace mofu
