#pragma once
// A picture's pixels as the program receives them from a helper: a memfd sealed against any
// change of size, mapped read-only as the picture's own memory, without a copy. The mappings of
// a helper's kept buffers (Reply::buffer) outlive their pictures, so that a buffer written
// again comes back already mapped; the helper is told which ones it may write again. Several
// helpers may run at once (the picture on show and the ones decoded ahead each have one), each
// known by a number no other helper of the program's life ever has.

#include <QImage>

#include <cstdint>
#include <vector>

#include "reader_host/protocol.h"

namespace mofu::reader_host {

// The picture `reply` describes, mapped from `fd` (which stays the caller's), sent by helper
// number `helper`; a null image when the description does not fit the file, the file's size is
// not sealed, or the format is none the helper sends. Unless `populate` is false (a picture
// still being written), its pages are all mapped at once.
QImage pixelsFromMemfd(int fd, const Reply& reply, quint64 helper, bool populate = true);

// The buffers of helper `helper` whose pictures were dropped since last asked, oldest first.
std::vector<std::uint32_t> releasedBuffers(quint64 helper);

// A number for a new helper, never given before.
quint64 newPixelHelper();
// Helper `helper` has started, or ended. The mappings kept for an ended one are let go, and its
// pictures' buffers are unmapped when dropped rather than handed back.
void pixelHelperStarted(quint64 helper);
void pixelHelperEnded(quint64 helper);

// Whether `format` is one the helper may send (one with no colour table).
bool sendableFormat(QImage::Format format);

}  // namespace mofu::reader_host
