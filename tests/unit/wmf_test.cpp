// Windows metafiles written record by record in the test, played by the decoder: real colours
// at known pixels, the device-context state, and files built to cost time or memory.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "viewer/decoder.h"

using namespace mofu;

namespace {

// A placeable metafile of width × height units at `unitsPerInch`, built record by record.
class Wmf {
public:
    Wmf& record(unsigned function, std::initializer_list<int> params) {
        word32(std::uint32_t(3 + params.size()));
        word(unsigned(function));
        for (int p : params)
            word(unsigned(p));
        return *this;
    }
    // A record whose parameters end in raw bytes (text, bitmaps), padded to whole words.
    Wmf& record(unsigned function, std::initializer_list<int> params, QByteArray tail,
                std::initializer_list<int> after = {}) {
        if (tail.size() % 2) tail.append('\0');
        word32(std::uint32_t(3 + params.size() + tail.size() / 2 + after.size()));
        word(function);
        for (int p : params)
            word(unsigned(p));
        records_.append(tail);
        for (int p : after)
            word(unsigned(p));
        return *this;
    }
    Wmf& repeat(int times, unsigned function, std::initializer_list<int> params) {
        for (int i = 0; i < times; ++i)
            record(function, params);
        return *this;
    }
    Wmf& window(int width, int height, int x = 0, int y = 0) {
        return record(0x020B, {y, x}).record(0x020C, {height, width});
    }
    Wmf& brush(QColor c, int style = 0, int hatch = 0) {
        return record(0x02FC, {style, c.red() | c.green() << 8, c.blue(), hatch});
    }
    Wmf& pen(QColor c, int width, int style = 0) {
        return record(0x02FA, {style, width, 0, c.red() | c.green() << 8, c.blue()});
    }
    Wmf& select(int index) { return record(0x012D, {index}); }
    Wmf& remove(int index) { return record(0x01F0, {index}); }
    Wmf& rectangle(int left, int top, int right, int bottom) {
        return record(0x041B, {bottom, right, top, left});
    }

    QByteArray bytes(int width, int height, int unitsPerInch = 96, int objects = 16,
                     std::uint32_t largestRecord = 16) const {
        QByteArray out;
        const auto put16 = [&out](unsigned v) {
            out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
        };
        const auto put32 = [&](std::uint32_t v) {
            put16(v & 0xFFFF);
            put16(v >> 16);
        };
        put32(0x9AC6CDD7);
        put16(0);
        for (unsigned v : {0u, 0u, unsigned(width), unsigned(height), unsigned(unitsPerInch)})
            put16(v);
        put32(0);
        unsigned checksum = 0;
        for (int i = 0; i < 20; i += 2)
            checksum ^= uchar(out[i]) | uchar(out[i + 1]) << 8;
        put16(checksum);
        const QByteArray body = records_ + QByteArray("\x03\0\0\0\0\0", 6);  // EOF
        put16(1);
        put16(9);
        put16(0x0300);
        put32(std::uint32_t((18 + body.size()) / 2));
        put16(unsigned(objects));
        put32(largestRecord);
        put16(0);
        return out + body;
    }

private:
    void word(unsigned v) { records_.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); }
    void word32(std::uint32_t v) {
        word(v & 0xFFFF);
        word(v >> 16);
    }
    QByteArray records_;
};

// A 24-bit bottom-up DIB of `pixels` (rows top to bottom).
QByteArray dib(const std::vector<std::vector<QColor>>& pixels) {
    const int height = int(pixels.size());
    const int width = int(pixels[0].size());
    QByteArray out;
    const auto put32 = [&out](std::uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            out.append(char((v >> shift) & 0xFF));
    };
    put32(40);
    put32(std::uint32_t(width));
    put32(std::uint32_t(height));
    out.append("\x01\x00\x18\x00", 4);  // one plane, 24 bits
    for (int i = 0; i < 6; ++i)
        put32(0);
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row;
        for (const QColor& c : pixels[std::size_t(y)])
            row.append(char(c.blue())).append(char(c.green())).append(char(c.red()));
        while (row.size() % 4)
            row.append('\0');
        out.append(row);
    }
    return out;
}

std::uint32_t le32(const QByteArray& data, int at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uchar(data[at + i]);
    return v;
}

QImage decoded(const QByteArray& data) {
    const DecodedPicture picture = decodePictureData(data);
    EXPECT_EQ(picture.error, 0);
    return picture.image;
}

void expectExact(const QImage& image, QPoint at, QColor expected) {
    ASSERT_TRUE(image.valid(at)) << at.x() << "," << at.y();
    EXPECT_EQ(image.pixelColor(at).rgba(), expected.rgba())
        << at.x() << "," << at.y() << ": "
        << image.pixelColor(at).name(QColor::HexArgb).toStdString() << " for "
        << expected.name(QColor::HexArgb).toStdString();
}

class WmfTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "wmf_test";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);
        }
    }
};

const QColor kTeal(0, 150, 100);
const QColor kBrick(200, 40, 40);
const QColor kInk(12, 34, 56);

// Each shape filled with a colour no named colour matches, outlined in another.
TEST_F(WmfTest, ShapesKeepTheirExactColours) {
    struct Case {
        const char* name;
        unsigned function;
        std::initializer_list<int> params;
        QPoint inside;
    };
    const Case cases[] = {
        {"rectangle", 0x041B, {90, 180, 10, 20}, {100, 50}},
        {"ellipse", 0x0418, {90, 180, 10, 20}, {100, 50}},
        {"round rect", 0x061C, {20, 20, 90, 180, 10, 20}, {100, 50}},
        {"polygon", 0x0324, {3, 20, 90, 180, 90, 100, 10}, {100, 60}},
        {"pie", 0x081A, {50, 20, 50, 180, 90, 180, 10, 20}, {100, 30}},
        {"chord", 0x0830, {50, 20, 50, 180, 90, 180, 10, 20}, {100, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wmf wmf;
        wmf.window(200, 100).brush(kTeal).pen(kBrick, 6).select(0).select(1);
        wmf.record(c.function, c.params);
        const QImage image = decoded(wmf.bytes(200, 100));
        ASSERT_EQ(image.size(), QSize(200, 100));
        expectExact(image, c.inside, kTeal);
        expectExact(image, QPoint(2, 2), Qt::transparent);
    }
    // A thick line in the pen's colour, and the default pen on the default white brush.
    Wmf lines;
    lines.window(200, 100).pen(kBrick, 8).select(0);
    lines.record(0x0214, {50, 10}).record(0x0213, {50, 190});  // MOVETO, LINETO y, x
    lines.record(0x0325, {2, 10, 80, 190, 80});                // POLYLINE
    const QImage image = decoded(lines.bytes(200, 100));
    expectExact(image, QPoint(100, 50), kBrick);
    expectExact(image, QPoint(100, 80), kBrick);
    expectExact(image, QPoint(100, 65), Qt::transparent);

    Wmf plain;
    plain.window(200, 100).rectangle(10, 10, 190, 90);
    const QImage defaults = decoded(plain.bytes(200, 100));
    expectExact(defaults, QPoint(100, 50), Qt::white);
    expectExact(defaults, QPoint(10, 50), Qt::black);
}

TEST_F(WmfTest, TextInItsColourAndItsBackground) {
    Wmf wmf;
    wmf.window(200, 100);
    QByteArray face("Sans");
    face.resize(32, '\0');
    // CREATEFONTINDIRECT: height -60, bold; then SETTEXTCOLOR, SETBKCOLOR, EXTTEXTOUT "ＭＭ"
    // in Shift_JIS at (10, 10), opaque background.
    wmf.record(0x02FB, {-60, 0, 0, 0, 700, 0, 128 << 8, 0, 0}, face);
    wmf.select(0);
    wmf.record(0x0209, {kInk.red() | kInk.green() << 8, kInk.blue()});
    wmf.record(0x0201, {kBrick.red() | kBrick.green() << 8, kBrick.blue()});
    wmf.record(0x0A32, {10, 10, 4, 0}, QByteArray("\x82\x6C\x82\x6C", 4));
    const QImage image = decoded(wmf.bytes(200, 100));
    int ink = 0;
    int background = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            ink += pixel == kInk.rgba();
            background += pixel == kBrick.rgba();
        }
    }
    EXPECT_GT(ink, 200);  // the glyphs' solid strokes
    EXPECT_GT(background, 200);
    expectExact(image, QPoint(190, 90), Qt::transparent);
}

// SaveDC/RestoreDC bring the brush back; a deleted object's slot is the next one filled.
TEST_F(WmfTest, StateAndObjectTable) {
    Wmf wmf;
    wmf.window(200, 100).brush(kTeal).brush(kBrick);  // slots 0 and 1
    wmf.select(0).record(0x001E, {});                 // SAVEDC with teal
    wmf.select(1).rectangle(0, 0, 50, 100);           // brick
    wmf.record(0x0127, {-1});                         // RESTOREDC: teal again
    wmf.rectangle(50, 0, 100, 100);
    wmf.remove(0).brush(kInk).select(0).rectangle(100, 0, 150, 100);  // ink takes slot 0
    wmf.select(7).rectangle(150, 0, 200, 100);  // an empty slot changes nothing
    const QImage image = decoded(wmf.bytes(200, 100));
    expectExact(image, QPoint(25, 50), kBrick);
    expectExact(image, QPoint(75, 50), kTeal);
    expectExact(image, QPoint(125, 50), kInk);
    expectExact(image, QPoint(175, 50), kInk);
}

// The window maps onto the frame: here logical (0,0)-(400,200) onto 200 × 100 pixels, and
// a window given bottom to top turns the drawing upside down.
TEST_F(WmfTest, WindowMapping) {
    Wmf scaled;
    scaled.window(400, 200).brush(kTeal).select(0).rectangle(0, 0, 200, 100);
    const QImage half = decoded(scaled.bytes(200, 100));
    expectExact(half, QPoint(50, 25), kTeal);
    expectExact(half, QPoint(150, 75), Qt::transparent);

    Wmf flipped;
    flipped.window(200, -100, 0, 100).brush(kTeal).select(0).rectangle(0, 0, 200, 20);
    const QImage upsideDown = decoded(flipped.bytes(200, 100));
    expectExact(upsideDown, QPoint(100, 90), kTeal);
    expectExact(upsideDown, QPoint(100, 10), Qt::transparent);
}

// A square with a square hole, both wound the same way, under either fill mode: the hole stays
// open, as the office suite draws a WMF (which fills the same shapes of an EMF by its mode).
// Logical units are half pixels.
TEST_F(WmfTest, PolygonsAreFilledEvenOddWhateverTheMode) {
    for (const int mode : {1, 2}) {  // ALTERNATE, WINDING
        SCOPED_TRACE(mode);
        const std::initializer_list<int> outerAndHole{2,   4,   4,  0,   0,  400, 0,   400, 200, 0,
                                                      200, 100, 50, 300, 50, 300, 150, 100, 150};
        const std::initializer_list<int> star{5,  200, 0,  320, 200, 10,
                                              70, 390, 70, 80,  200};  // a pentagram
        Wmf wmf;
        wmf.window(400, 200).brush(kTeal).select(0).pen(kTeal, 0, 5).select(1);
        wmf.record(0x0106, {mode}).record(0x0538, outerAndHole);  // POLYPOLYGON
        const QImage image = decoded(wmf.bytes(200, 100));
        ASSERT_EQ(image.size(), QSize(200, 100));
        expectExact(image, QPoint(10, 10), kTeal);
        expectExact(image, QPoint(100, 50), Qt::transparent);

        Wmf pentagram;
        pentagram.window(400, 200).brush(kTeal).select(0).pen(kTeal, 0, 5).select(1);
        pentagram.record(0x0106, {mode}).record(0x0324, star);  // POLYGON
        const QImage drawn = decoded(pentagram.bytes(200, 100));
        expectExact(drawn, QPoint(100, 5), kTeal);             // a point of the star
        expectExact(drawn, QPoint(100, 55), Qt::transparent);  // its centre
    }
}

// A region of two bands: the top half whole, the bottom half only its left quarter.
TEST_F(WmfTest, RegionsClipAndFill) {
    const std::initializer_list<int> region{0, 6,  0,   0, 0,   2, 2, 0, 0, 200, 100,  // header
                                            2, 0,  50,  0, 200, 2,                     // top band
                                            2, 50, 100, 0, 50,  2};  // bottom band
    Wmf clipped;
    clipped.window(200, 100).brush(kTeal).record(0x06FF, region);  // slots 0 and 1
    clipped.select(0).record(0x012C, {1}).rectangle(0, 0, 200, 100);
    const QImage image = decoded(clipped.bytes(200, 100));
    expectExact(image, QPoint(150, 25), kTeal);
    expectExact(image, QPoint(25, 75), kTeal);
    expectExact(image, QPoint(150, 75), Qt::transparent);

    Wmf filled;
    filled.window(200, 100).record(0x06FF, region).brush(kBrick);
    filled.record(0x0228, {0, 1});  // FILLREGION region 0 with brush 1
    const QImage fill = decoded(filled.bytes(200, 100));
    expectExact(fill, QPoint(150, 25), kBrick);
    expectExact(fill, QPoint(25, 75), kBrick);
    expectExact(fill, QPoint(150, 75), Qt::transparent);

    // FRAMEREGION region 0 with brush 1, two units wide: the outline of the whole region, at
    // half a pixel a unit, and not the seam between its bands.
    Wmf framed;
    framed.window(200, 100).record(0x06FF, region).brush(kBrick);
    framed.record(0x0429, {0, 1, 2, 2});
    const QImage frame = decoded(framed.bytes(100, 50));
    ASSERT_EQ(frame.size(), QSize(100, 50));
    for (const QPoint edge : {QPoint(50, 0), QPoint(75, 25), QPoint(0, 37)}) {
        EXPECT_EQ(frame.pixelColor(edge).rgb(), kBrick.rgb()) << edge.x() << "," << edge.y();
        EXPECT_GT(frame.pixelColor(edge).alpha(), 200) << edge.x() << "," << edge.y();
    }
    expectExact(frame, QPoint(12, 25), Qt::transparent);  // the seam
    expectExact(frame, QPoint(50, 12), Qt::transparent);  // inside
}

TEST_F(WmfTest, BitmapsAreStretchedIntoPlace) {
    const QByteArray bitmap = dib({{kTeal, kBrick}, {kInk, kInk}});
    Wmf wmf;
    wmf.window(200, 100);
    // STRETCHDIB: SRCCOPY, colours, source 2 × 2 at 0,0, destination 200 × 100 at 0,0.
    wmf.record(0x0F43, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 100, 200, 0, 0}, bitmap);
    const QImage image = decoded(wmf.bytes(200, 100));
    expectExact(image, QPoint(20, 10), kTeal);
    expectExact(image, QPoint(99, 10), kTeal);  // enlarged: square pixels, no blending
    expectExact(image, QPoint(100, 10), kBrick);
    expectExact(image, QPoint(180, 10), kBrick);
    expectExact(image, QPoint(100, 90), kInk);
}

// Clip records are kept in device pixels, whatever mapping the previous shape left behind, and
// are saved and restored with the rest of the state. Logical units here are half pixels.
TEST_F(WmfTest, ClipsHoldAtAnyScale) {
    Wmf wmf;
    wmf.window(400, 200).brush(kTeal).brush(kBrick).select(0);
    wmf.record(0x0416, {200, 400, 0, 0});  // INTERSECTCLIPRECT: the whole window
    wmf.rectangle(0, 0, 200, 200).rectangle(200, 0, 400, 200);
    wmf.record(0x001E, {});                   // SAVEDC
    wmf.record(0x0416, {100, 400, 0, 0});     // the top half only
    wmf.record(0x0415, {100, 100, 0, 0});     // EXCLUDECLIPRECT: not its left quarter
    wmf.select(1).rectangle(0, 0, 400, 200);  // brick where the clip lets it
    wmf.record(0x0127, {-1}).select(1).rectangle(0, 180, 400, 200);  // the clip is whole again
    const QImage image = decoded(wmf.bytes(200, 100));
    ASSERT_EQ(image.size(), QSize(200, 100));
    expectExact(image, QPoint(20, 20), kTeal);    // excluded
    expectExact(image, QPoint(150, 20), kBrick);  // inside the saved clip
    expectExact(image, QPoint(150, 70), kTeal);   // below it: the second rectangle
    expectExact(image, QPoint(20, 95), kBrick);   // after the restore
}

// Transparency as office programs write it: a mask ANDed onto the paper, then the colours ORed
// on top (or XOR, AND, XOR). The background stays transparent, the shape keeps its colour.
TEST_F(WmfTest, MaskPairsLeaveTheBackgroundTransparent) {
    const QByteArray mask = dib({{Qt::white, Qt::black}});
    const QByteArray colours = dib({{Qt::black, kTeal}});
    const QByteArray scrap = dib({{kBrick, kTeal}});
    const auto stretch = [](Wmf& wmf, std::uint32_t rop, const QByteArray& bitmap) {
        wmf.record(0x0F43, {int(rop & 0xFFFF), int(rop >> 16), 0, 1, 2, 0, 0, 200, 400, 0, 0},
                   bitmap);
    };
    Wmf andOr;
    andOr.window(400, 200);
    stretch(andOr, 0x008800C6, mask);     // SRCAND
    stretch(andOr, 0x00EE0086, colours);  // SRCPAINT
    Wmf xorAndXor;
    xorAndXor.window(400, 200);
    stretch(xorAndXor, 0x00660046, scrap);  // SRCINVERT
    stretch(xorAndXor, 0x008800C6, mask);
    stretch(xorAndXor, 0x00660046, scrap);
    for (const Wmf* wmf : {&andOr, &xorAndXor}) {
        const QImage image = decoded(wmf->bytes(200, 100));
        ASSERT_EQ(image.size(), QSize(200, 100));
        expectExact(image, QPoint(50, 50), Qt::transparent);
        expectExact(image, QPoint(150, 50), kTeal);
    }
}

// Header fields are hints: a size that counts the placeable header too (as one vector editor
// writes it), no units per inch, and fewer objects than the file makes.
TEST_F(WmfTest, HeadersThatMiscountStillDraw) {
    Wmf wmf;
    wmf.window(400, 200).brush(kBrick).brush(kTeal).select(1).rectangle(0, 0, 400, 200);
    QByteArray overcounted = wmf.bytes(200, 100, 96, 1);
    const std::uint32_t words = le32(overcounted, 22 + 6) + 11;
    for (int i = 0; i < 4; ++i)
        overcounted[22 + 6 + i] = char((words >> (8 * i)) & 0xFF);
    const QImage image = decoded(overcounted);
    ASSERT_EQ(image.size(), QSize(200, 100));
    expectExact(image, QPoint(100, 50), kTeal);

    EXPECT_EQ(decoded(wmf.bytes(200, 100, 0)).size(), QSize(200, 100));

    // A frame given right to left: the window, not the header, says where left is.
    Wmf half;
    half.window(400, 200).brush(kTeal).select(0).rectangle(0, 0, 200, 200);
    QByteArray swapped = half.bytes(200, 100);
    swapped[6] = char(200), swapped[10] = 0;  // left 200, right 0
    const QImage unmirrored = decoded(swapped);
    expectExact(unmirrored, QPoint(50, 50), kTeal);
    expectExact(unmirrored, QPoint(150, 50), Qt::transparent);
}

// Files that once froze the window or asked for gigabytes: each decodes with its drawing, or
// is refused when it only paints the same pixels over and over.
TEST_F(WmfTest, HostileFilesAreBounded) {
    for (int saves : {40000, 150000}) {
        SCOPED_TRACE(saves);
        Wmf wmf;
        wmf.window(200, 100).repeat(saves, 0x001E, {});
        wmf.brush(kTeal).select(0).rectangle(0, 0, 200, 100);
        wmf.repeat(saves / 2, 0x0127, {-1});
        expectExact(decoded(wmf.bytes(200, 100)), QPoint(100, 50), kTeal);
    }

    Wmf honest;
    honest.window(200, 100).brush(kTeal).select(0).rectangle(0, 0, 200, 100);
    expectExact(decoded(honest.bytes(200, 100, 96, 16, 0xFFFFFFFF)), QPoint(100, 50), kTeal);

    Wmf churn;  // the whole object table filled and emptied, over and over
    churn.window(200, 100);
    for (int round = 0; round < 4; ++round) {
        churn.repeat(65535, 0x02FC, {0, 0, 0, 0});
        for (int i = 0; i < 65535; ++i)
            churn.remove(i);
    }
    churn.brush(kBrick).select(0).rectangle(0, 0, 200, 100);
    expectExact(decoded(churn.bytes(200, 100, 96, 65535)), QPoint(100, 50), kBrick);

    Wmf clips;  // a clip of a thousand holes, cut again and again
    clips.window(200, 100);
    for (int i = 0; i < 100000; ++i) {
        const int x = (i % 64) * 3, y = (i / 64 % 32) * 3;
        clips.record(0x0415, {y + 1, x + 1, y, x});  // EXCLUDECLIPRECT b, r, t, l
    }
    clips.brush(kTeal).select(0).rectangle(0, 0, 200, 100);
    EXPECT_EQ(decodePictureData(clips.bytes(200, 100)).error, ErrInvalidPicture);

    Wmf layers;  // a 4096-pixel square painted over a hundred times
    layers.window(4096, 4096).brush(kTeal).select(0).repeat(100, 0x041B, {4096, 4096, 0, 0});
    const DecodedPicture refused = decodePictureData(layers.bytes(4096, 4096));
    EXPECT_EQ(refused.error, ErrInvalidPicture);
    EXPECT_TRUE(refused.image.isNull());
}

}  // namespace
