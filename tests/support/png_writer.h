#pragma once
// PNG files of every kind libpng writes (colour types, bit depths, transparency, Adam7, colour
// chunks), made at test time: Qt's writer makes only a few of them.

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <functional>

namespace mofu {

struct PngKind {
    const char* name;
    int colourType;  // PNG_COLOR_TYPE_*: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    int depth;       // bits a sample
    bool interlaced = false;
    bool transparency = false;     // a tRNS chunk: a grey or RGB sample, or palette alphas
    int paletteSize = 0;           // palette entries (0: all 2^depth)
    const char* colourChunk = "";  // "sRGB", "gAMA" (1/1.8), "gAMA+cHRM" or "iCCP" (Display P3)
};

// A picture of `kind` and `size` whose samples are a fixed noise (different in every row).
QByteArray pngBytes(const PngKind& kind, QSize size);

// `picture` (any format) as an 8-bit RGBA PNG, interlaced or not.
QByteArray pngBytesOf(const QImage& picture, bool interlaced);

}  // namespace mofu
