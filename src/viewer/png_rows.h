#pragma once
// A PNG decoded with libpng a band of rows at a time, straight into its picture, so that the top
// of a large picture can be shown while the rows below it are still being read; an interlaced
// one first shows its first pass, each of its pixels spread over the 8 x 8 block it stands for.
//
// The picture comes out as Qt's reader makes it, to the pixel and in the same layout (the same
// libpng transformations for every colour type and bit depth, palette, transparency and
// 16-bit samples), so a picture read either way is the same. A picture whose colours Qt's
// reader would give a profile or a gamma to convert (iCCP, or gAMA without sRGB) is not final
// as its rows come out: it is read whole by Qt's reader, as before.

#include <QByteArray>

#include "viewer/decoder.h"

namespace mofu::decode {

// Whether every chunk of the PNG `data`, up to its end chunk, holds the bytes its length claims.
// libpng sets aside (and clears) the bytes a chunk claims before it finds them missing: a few
// bytes claiming two gigabytes took that much memory and seconds, to end as an invalid picture.
// Such a file is refused as invalid at once: its reading could only fail when its data ran out.
bool pngChunksFit(const QByteArray& data);

// The PNG `data` (its signature checked already). With a watcher, its rows, and an interlaced
// picture's preview, are reported as they come; without one, or for a file read whole, this is
// Qt's reader, except for 16-bit RGB with a transparent colour, which that reader lays out
// wrongly (part of each row left as the memory was) and which is read here, its transparent
// colour as the alpha channel. Errors as Qt's reader has them: anything cut short or corrupt is
// invalid (481).
DecodedPicture decodePng(const QByteArray& data, const RowWatcher& watcher);

}  // namespace mofu::decode
