#pragma once
// Colour management of decoded pictures: the embedded profile found, the pixels converted to
// sRGB, the colours the screen and the inspector assume.

#include <QByteArray>
#include <QImage>

namespace mofu::decode {

// The ICC profile a JPEG carries in its APP2 "ICC_PROFILE" markers, its chunks joined in their
// numbered order; empty when there is none or a chunk is missing.
QByteArray jpegIccProfile(const QByteArray& jpeg);

// Converts a picture that carries a colour space other than sRGB into sRGB; a picture without
// one, or with one that cannot be converted, is left as it is.
void convertToSrgb(QImage& image);

}  // namespace mofu::decode
