#pragma once
// A picture's pixels handed from the helper to the program in a sealed memfd: the helper writes
// them once, seals the file against any change of size or content, and the program maps it
// read-only as the picture's own memory, without a copy.

#include <QImage>

#include "reader_host/protocol.h"

namespace mofu::reader_host {

// Helper side: a new sealed memfd holding `image` and its description in `reply`; -1 when no
// memory could be had.
int pixelsToMemfd(const QImage& image, Reply* reply);

// Program side: the picture `reply` describes, mapped from `fd` (which stays the caller's);
// a null image when the description does not fit the file, the file is not sealed, or the
// format is none the helper sends.
QImage pixelsFromMemfd(int fd, const Reply& reply);

// Whether `format` is one the helper may send (one with no colour table).
bool sendableFormat(QImage::Format format);

}  // namespace mofu::reader_host
