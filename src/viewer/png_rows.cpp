// PNG through libpng, a band of rows at a time, laid out as Qt's reader lays it out.

#include "viewer/png_rows.h"

#include <png.h>

#include <QColorSpace>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>

#include "viewer/decode_formats.h"
#include "window/large_image.h"

namespace mofu::decode {

namespace {

constexpr bool kLittleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;

// The file's bytes, handed to libpng as it asks for them.
struct Input {
    const QByteArray* data = nullptr;
    qsizetype at = 0;
    bool readingEnd = false;  // the chunks after the pixels
};

void readInput(png_structp png, png_bytep out, std::size_t length) {
    Input& in = *static_cast<Input*>(png_get_io_ptr(png));
    const qsizetype left = in.data->size() - in.at;
    // A file whose last chunk lacks its CRC is read as Qt's reader reads it, which takes the
    // missing bytes for the end chunk's CRC.
    if (in.readingEnd && left < 4 && length == 4) {
        static const png_byte endCrc[4] = {0xAE, 0x42, 0x60, 0x82};
        std::memcpy(out, endCrc, 4);
        in.at = in.data->size();
        return;
    }
    if (qsizetype(length) > left) png_error(png, "cut short");
    std::memcpy(out, in.data->constData() + in.at, length);
    in.at += qsizetype(length);
}

[[noreturn]] void fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void quiet(png_structp, png_const_charp) {}

// What the header says, and what becomes of it: the picture's layout and colour table.
struct Layout {
    int width = 0;
    int height = 0;
    int passes = 1;
    QImage::Format format = QImage::Format_Invalid;
    bool colourToConvert = false;  // a profile or a gamma: read whole
    bool srgb = false;
    bool palette = false;          // the colour table is PLTE's (and tRNS's alphas)
    bool paletteIndexed8 = false;  // indices beyond the table are made 0, as Qt's reader does
    bool mono = false;             // a one-bit grey picture: white, black
    int greyLevels = 0;            // a grey colour table of this many levels
    int transparentGrey = -1;      // tRNS's grey sample
    int dotsX = 0;
    int dotsY = 0;
    int offsetX = 0;
    int offsetY = 0;
    bool offsetInPixels = true;
};

// The header and the colour chunks before the pixels; in the C style libpng's jumps require.
bool readHeader(png_structp png, png_infop info, Layout& l) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    if (png_get_valid(png, info, PNG_INFO_iCCP)) {
        l.colourToConvert = true;
        return true;
    }
    int intent = -1;
    if (png_get_valid(png, info, PNG_INFO_sRGB) && png_get_sRGB(png, info, &intent) &&
        intent >= 0 && intent <= 3) {
        l.srgb = true;
    } else if (png_get_valid(png, info, PNG_INFO_gAMA)) {
        double gamma = 0.0;
        png_get_gAMA(png, info, &gamma);
        l.colourToConvert = gamma > 0.0;
    }
    l.dotsX = int(png_get_x_pixels_per_meter(png, info));
    l.dotsY = int(png_get_y_pixels_per_meter(png, info));
    png_int_32 x = 0;
    png_int_32 y = 0;
    int unit = PNG_OFFSET_PIXEL;
    png_get_oFFs(png, info, &x, &y, &unit);
    l.offsetX = x;
    l.offsetY = y;
    l.offsetInPixels = unit == PNG_OFFSET_PIXEL;
    return true;
}

// The transformations that give each kind of PNG the layout Qt's reader gives it, set in the
// order it sets them (some after png_read_update_info, as there).
bool configure(png_structp png, png_infop info, Layout& l) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int type = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);
    l.width = int(width);
    l.height = int(height);
    l.passes = png_set_interlace_handling(png);
    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (type == PNG_COLOR_TYPE_GRAY) {
        if (depth == 1 && png_get_channels(png, info) == 1) {
            png_set_invert_mono(png);
            png_read_update_info(png, info);
            l.format = QImage::Format_Mono;
            l.mono = true;
        } else if (depth == 16 && png_get_channels(png, info) == 1 && !trns) {
            l.format = QImage::Format_Grayscale16;
            png_read_update_info(png, info);
            if (kLittleEndian) png_set_swap(png);
        } else if (depth == 16) {
            if (!trns)
                png_set_filler(png, 0xffff, PNG_FILLER_AFTER);
            else
                png_set_expand(png);
            png_set_gray_to_rgb(png);
            l.format = trns ? QImage::Format_RGBA64 : QImage::Format_RGBX64;
            png_read_update_info(png, info);
            if (kLittleEndian) png_set_swap(png);
        } else if (depth == 8 && !trns) {
            png_set_expand(png);
            l.format = QImage::Format_Grayscale8;
            png_read_update_info(png, info);
        } else {
            if (depth < 8) png_set_packing(png);
            l.greyLevels = depth < 8 ? 1 << depth : 256;
            png_read_update_info(png, info);
            l.format = QImage::Format_Indexed8;
        }
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        png_color_16p colour = nullptr;
        if (png_get_tRNS(png, info, &alphas, &alphaCount, &colour) && colour)
            l.transparentGrey = colour->gray;
    } else if (type == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &palette, &paletteSize) &&
               paletteSize <= 256) {
        if (depth != 1) png_set_packing(png);
        png_read_update_info(png, info);
        png_get_IHDR(png, info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);
        l.format = depth == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
        l.palette = true;
        l.paletteIndexed8 = l.format == QImage::Format_Indexed8;
        if (kLittleEndian) png_set_bgr(png);
    } else if (depth == 16 && !(type & PNG_COLOR_MASK_PALETTE)) {
        l.format = QImage::Format_RGBA64;
        // 16-bit RGB with a transparent colour: that colour becomes the alpha channel. (Qt's
        // reader lays it out as three samples a pixel in a picture of four and leaves the rest
        // of each row as the memory was; such a file is read here, see decodePng.)
        if (trns) png_set_expand(png);
        if (!(type & PNG_COLOR_MASK_ALPHA) && !trns) {
            png_set_filler(png, 0xffff, PNG_FILLER_AFTER);
            l.format = QImage::Format_RGBX64;
        }
        if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
        png_read_update_info(png, info);
        if (kLittleEndian) png_set_swap(png);
    } else {
        if (depth == 16) png_set_strip_16(png);
        png_set_expand(png);
        if (type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        l.format = QImage::Format_ARGB32;
        if (!(type & PNG_COLOR_MASK_ALPHA) && !trns) {
            png_set_filler(png, 0xff, kLittleEndian ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
            l.format = QImage::Format_RGB32;
        }
        if (!kLittleEndian) png_set_swap_alpha(png);
        if (kLittleEndian) png_set_bgr(png);
        png_read_update_info(png, info);
    }
    return true;
}

// The colour table of a one-bit, grey or palette picture, as Qt's reader makes it.
void setColourTable(QImage& image, const Layout& l, png_structp png, png_infop info) {
    if (l.palette) {
        png_colorp palette = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &palette, &count);
        image.setColorCount(l.format == QImage::Format_Mono ? 2 : count);
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        png_color_16p colour = nullptr;
        int i = 0;
        if (png_get_tRNS(png, info, &alphas, &alphaCount, &colour) && alphas) {
            for (; i < alphaCount; ++i)
                image.setColor(i,
                               qRgba(palette[i].red, palette[i].green, palette[i].blue, alphas[i]));
        }
        for (; i < count; ++i)
            image.setColor(i, qRgb(palette[i].red, palette[i].green, palette[i].blue));
    } else if (l.mono) {
        image.setColorCount(2);
        image.setColor(1, qRgb(0, 0, 0));
        image.setColor(0, qRgb(255, 255, 255));
        // White is entry 0, black entry 1; the grey sample is 0 for black, 1 for white.
        if (l.transparentGrey == 0) image.setColor(1, qRgba(0, 0, 0, 0));
        if (l.transparentGrey == 1) image.setColor(0, qRgba(255, 255, 255, 0));
    } else if (l.greyLevels > 0) {
        image.setColorCount(l.greyLevels);
        for (int i = 0; i < l.greyLevels; ++i) {
            const int c = i * 255 / (l.greyLevels - 1);
            image.setColor(i, qRgb(c, c, c));
        }
        if (l.transparentGrey >= 0 && l.transparentGrey < l.greyLevels)
            image.setColor(l.transparentGrey, 0);
    }
}

// Rows [from, to) of the present pass. With `spread`, each row's pixels are also written over
// those the later passes fill (and the rows between over the rows they leave out): the first
// pass of an interlaced picture becomes a whole, coarse frame.
bool readRows(png_structp png, uchar* bits, qsizetype stride, int from, int to, bool spread) {
    if (setjmp(png_jmpbuf(png))) return false;
    for (int y = from; y < to; ++y) {
        uchar* row = bits + stride * y;
        png_read_row(png, spread ? nullptr : row, spread ? row : nullptr);
    }
    return true;
}

bool readEnd(png_structp png, png_infop end) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_end(png, end);
    return true;
}

// Qt's reader makes a palette index beyond the table 0. (The picture may be shared by now:
// its rows are reached through the decoder's own pointer, which never detaches it.)
void clampIndices(const QImage& image, uchar* bits, int from, int to) {
    const int count = image.colorCount();
    const qsizetype stride = image.bytesPerLine();
    for (int y = from; y < to; ++y) {
        uchar* p = bits + stride * y;
        for (uchar* end = p + image.width(); p < end; ++p)
            if (*p >= count) *p = 0;
    }
}

struct Png {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop end = nullptr;
    Input input;

    Png() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, quiet);
        if (!png) return;
        info = png_create_info_struct(png);
        end = png_create_info_struct(png);
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
        // As Qt's reader: files whose deflate streams claim too small a window still read.
        png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
    }
    ~Png() {
        png_destroy_read_struct(&png, &info, &end);
    }
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;
};

// The bytes Qt's reader allows a picture of `format` (its allocation limit).
bool withinLimit(const Layout& l) {
    const qint64 depth = QImage::toPixelFormat(l.format).bitsPerPixel();
    const qint64 stride = ((qint64(l.width) * depth + 31) >> 5) << 2;
    qint64 bytes = 0;
    return depth > 0 && sizeAllowed(l.width, l.height) &&
           !__builtin_mul_overflow(stride, qint64(l.height), &bytes) && bytes <= kMaxPictureBytes;
}

// A band is a few milliseconds of work: the watcher sees progress, and a stop is heard, soon.
int bandRows(int width) {
    constexpr int kBandPixels = 64 * 1024;
    return std::clamp(kBandPixels / std::max(width, 1), 1, 64);
}

}  // namespace

bool pngChunksFit(const QByteArray& data) {
    const uchar* p = bytes(data);
    const qsizetype size = data.size();
    for (qsizetype at = 8; at + 8 <= size;) {
        const std::uint32_t length = be32(p + at);
        if (length > std::uint64_t(size - at - 8)) return false;
        if (std::memcmp(p + at + 4, "IEND", 4) == 0) break;
        at += 12 + qsizetype(length);
    }
    return true;
}

namespace {

// A 16-bit RGB picture with a transparent colour (a tRNS chunk before its data).
bool sixteenBitRgbWithTransparentColour(const QByteArray& data) {
    const uchar* p = bytes(data);
    const qsizetype size = data.size();
    if (size < 33 || std::memcmp(p + 12, "IHDR", 4) != 0 || p[24] != 16 || p[25] != 2) return false;
    for (qsizetype at = 8; at + 8 <= size;) {
        const std::uint32_t length = be32(p + at);
        if (std::memcmp(p + at + 4, "tRNS", 4) == 0) return true;
        if (std::memcmp(p + at + 4, "IDAT", 4) == 0 || length > std::uint64_t(size - at - 8))
            return false;
        at += 12 + qsizetype(length);
    }
    return false;
}

}  // namespace

DecodedPicture decodePng(const QByteArray& data, const RowWatcher& given) {
    if (!pngChunksFit(data)) return invalidPicture();
    // Read whole, a picture is Qt's reader's, except where that reader gets it wrong.
    const RowWatcher everyRow{[](const QImage&, int) { return true; }, {}, {}, {}};
    const bool qtReadsIt = !sixteenBitRgbWithTransparentColour(data);
    if (!given && qtReadsIt) return decodeWithQt(data, -1, "png");
    const RowWatcher& watcher = given ? given : everyRow;
    Png p;
    if (!p.png || !p.info || !p.end) return {QImage(), ErrDecoderFailure};
    p.input.data = &data;
    png_set_read_fn(p.png, &p.input, readInput);
    Layout l;
    if (!readHeader(p.png, p.info, l)) return invalidPicture();
    if (l.colourToConvert) return decodeWithQt(data, -1, "png");
    if (!configure(p.png, p.info, l)) return invalidPicture();
    if (!withinLimit(l)) return invalidPicture();
    QImage image = makeLargeImage(l.width, l.height, l.format);
    if (image.isNull()) return invalidPicture();
    // Everything but the pixels goes with the picture before anyone shares it, which would
    // make each a copy.
    setColourTable(image, l, p.png, p.info);
    image.setDotsPerMeterX(l.dotsX);
    image.setDotsPerMeterY(l.dotsY);
    if (l.offsetInPixels) image.setOffset(QPoint(l.offsetX, l.offsetY));
    if (l.srgb) image.setColorSpace(QColorSpace::SRgb);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();

    const int band = bandRows(l.width);
    const bool preview = l.passes > 1 && watcher.wantsPreview(qint64(l.width) * l.height);
    for (int pass = 0; pass < l.passes; ++pass) {
        const bool last = pass == l.passes - 1;
        const bool spread = preview && pass == 0;
        for (int y = 0; y < l.height;) {
            const int to = std::min(l.height, y + band);
            if (!readRows(p.png, bits, stride, y, to, spread)) return invalidPicture();
            if (last && l.paletteIndexed8) clampIndices(image, bits, y, to);
            y = to;
            // The last pass completes each row it reads: the earlier ones are all done.
            if (last ? !watcher.rows(image, y) : !watcher.going()) return invalidPicture();
        }
        if (spread) {
            if (l.paletteIndexed8) clampIndices(image, bits, 0, l.height);
            if (!watcher.preview(image) || !watcher.overwrite()) return invalidPicture();
        }
    }
    p.input.readingEnd = true;
    if (!readEnd(p.png, p.end)) return invalidPicture();
    return {image, ErrNone};
}

}  // namespace mofu::decode
