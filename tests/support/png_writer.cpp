/*
 * Encodes PNG test files in memory with libpng. A Spec holds the size, format and two callbacks:
 * sample supplies each channel value, and chunks adds ancillary chunks. packedRows lays the
 * samples out as PNG rows. write then drives libpng through the header, the rows and the end into
 * a QByteArray. pngBytes fills a Spec from a PngKind with repeatable hashed noise, and pngBytesOf
 * fills one from a QImage.
 */
#include "png_writer.h"

#include <png.h>

#include <QColorSpace>

#include <csetjmp>
#include <vector>

namespace mofu {

namespace {

// libpng's write callback: appends each block to the QByteArray that write registers as the io
// pointer.
void append(png_structp png, png_bytep data, std::size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

// Output goes to memory, so there is nothing to flush.
void flush(png_structp) {}

// The same noise for the same place each time: a sample of `bits` bits.
unsigned noise(int x, int y, int c, int bits) {
    // Mixes coordinates and channel into one 32-bit hash; c + 1 keeps channel 0 from multiplying
    // to zero.
    std::uint32_t h = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u ^
                      std::uint32_t(c + 1) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Only the low `bits` bits are kept, so a sample always fits the depth: 0 to 3 for 2 bits, 0
    // to 65535 for 16.
    return h & ((1u << bits) - 1);
}

struct Spec {
    int width;
    int height;
    int colourType;
    int depth;
    bool interlaced;
    // The value of channel c at x, y, already within the depth.
    std::function<unsigned(int x, int y, int c)> sample;
    // Optional; run after the header is set and before it is written, so the chunks it adds go out
    // with it.
    std::function<void(png_structp, png_infop)> chunks;
};

// Samples a pixel; palette and grey (the default) are one index or level each.
int channels(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGBA:
            return 4;
        default:
            return 1;
    }
}

// Rows packed as the format has them: samples below 8 bits into bytes from the high bits, 16-bit
// samples big-endian.
std::vector<png_byte> packedRows(const Spec& s) {
    const int n = channels(s.colourType);
    // Bytes a row, rounded up: 5 grey pixels at 2 bits are 10 bits, so 2 bytes.
    const std::size_t stride = (std::size_t(s.width) * n * s.depth + 7) / 8;
    // Zero-filled, since samples below 8 bits are ORed into place.
    std::vector<png_byte> rows(stride * std::size_t(s.height), 0);
    for (int y = 0; y < s.height; ++y) {
        png_byte* row = rows.data() + stride * std::size_t(y);
        for (int x = 0; x < s.width; ++x) {
            for (int c = 0; c < n; ++c) {
                const unsigned v = s.sample(x, y, c);
                const std::size_t bit = (std::size_t(x) * n + std::size_t(c)) * s.depth;
                if (s.depth == 16) {
                    row[bit / 8] = png_byte(v >> 8);
                    row[bit / 8 + 1] = png_byte(v);
                } else if (s.depth == 8) {
                    row[bit / 8] = png_byte(v);
                } else {
                    // At depth 2, the fourth pixel starts at bit 6 and is shifted by 8 - 2 - 6 =
                    // 0, landing in the lowest two bits.
                    row[bit / 8] |= png_byte(v << (8 - s.depth - bit % 8));
                }
            }
        }
    }
    return rows;
}

QByteArray write(const Spec& s) {
    QByteArray out;
    std::vector<png_byte> rows = packedRows(s);
    std::vector<png_bytep> pointers(std::size_t(s.height));
    const std::size_t stride = rows.size() / std::size_t(s.height);
    for (int y = 0; y < s.height; ++y)
        pointers[std::size_t(y)] = rows.data() + stride * std::size_t(y);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here; the structs are freed and the result is empty.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, append, flush);
    png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), s.depth, s.colourType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (s.chunks) s.chunks(png, info);
    png_write_info(png, info);
    // When interlaced, png_write_image writes each Adam7 pass itself from these full rows.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

QByteArray pngBytes(const PngKind& kind, QSize size) {
    Spec s{size.width(), size.height(), kind.colourType, kind.depth, kind.interlaced, {}, {}};
    // A palette has paletteSize entries, or every index the depth allows: 16 at depth 4.
    const int entries = kind.paletteSize > 0 ? kind.paletteSize : 1 << kind.depth;
    // Samples use the full depth, so indices can exceed a short palette.
    s.sample = [&kind](int x, int y, int c) { return noise(x, y, c, kind.depth); };
    const QByteArray colourChunk(kind.colourChunk);
    // Captures kind by reference; it runs only inside write below, while kind is alive.
    s.chunks = [&kind, entries, colourChunk](png_structp png, png_infop info) {
        if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
            std::vector<png_color> palette(static_cast<std::size_t>(entries));
            std::vector<png_byte> alphas(static_cast<std::size_t>(entries));
            for (int i = 0; i < entries; ++i) {
                // Palette colours and alphas come from the same noise, rows 0 to 3 standing for
                // red, green, blue and alpha; with 5 entries, the 3 first get alphas.
                palette[std::size_t(i)] = {png_byte(noise(i, 0, 0, 8)), png_byte(noise(i, 1, 0, 8)),
                                           png_byte(noise(i, 2, 0, 8))};
                alphas[std::size_t(i)] = png_byte(noise(i, 3, 0, 8));
            }
            png_set_PLTE(png, info, palette.data(), entries);
            // Indices beyond a short palette are written as they come: readers must cope.
            png_set_check_for_invalid_index(png, 0);
            // Alphas for the first entries only: the rest are opaque.
            if (kind.transparency)
                png_set_tRNS(png, info, alphas.data(), (entries + 1) / 2, nullptr);
        } else if (kind.transparency) {
            png_color_16 colour{};
            // The transparent colour is pixel (0, 0)'s own samples, so that pixel is keyed out:
            // grey uses channel 0, RGB channels 0, 1 and 2.
            colour.gray = png_uint_16(noise(0, 0, 0, kind.depth));
            colour.red = png_uint_16(noise(0, 0, 0, kind.depth));
            colour.green = png_uint_16(noise(0, 0, 1, kind.depth));
            colour.blue = png_uint_16(noise(0, 0, 2, kind.depth));
            png_set_tRNS(png, info, nullptr, 0, &colour);
        }
        if (colourChunk == "sRGB") png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
        // Both gAMA forms set the gamma; gAMA+cHRM adds the chromaticities.
        if (colourChunk.startsWith("gAMA")) png_set_gAMA(png, info, 1 / 1.8);
        if (colourChunk == "gAMA+cHRM")
            png_set_cHRM(png, info, 0.3127, 0.3290, 0.68, 0.32, 0.265, 0.69, 0.15, 0.06);
        if (colourChunk == "iCCP") {
            // Built once and reused by every later call.
            static const QByteArray profile = QColorSpace(QColorSpace::DisplayP3).iccProfile();
            png_set_iCCP(png, info, "P3", PNG_COMPRESSION_TYPE_BASE,
                         reinterpret_cast<png_const_bytep>(profile.constData()),
                         png_uint_32(profile.size()));
        }
    };
    return write(s);
}

QByteArray pngBytesOf(const QImage& picture, bool interlaced) {
    // RGBA8888 stores R, G, B, A bytes in memory order, so channel c of pixel x is byte x * 4 + c.
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    Spec s{rgba.width(), rgba.height(), PNG_COLOR_TYPE_RGBA, 8, interlaced, {}, {}};
    // Captured by reference: write runs before rgba goes out of scope.
    s.sample = [&rgba](int x, int y, int c) { return unsigned(rgba.constScanLine(y)[x * 4 + c]); };
    return write(s);
}

}  // namespace mofu
