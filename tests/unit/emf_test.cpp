// Enhanced metafiles written record by record in the test and played by the decoder, at two
// logical units a pixel: the mapping, paths, clips, the world transform, the size taken from
// the frame, EMF+ drawing in a dual file, and the EMF that a WMF carries inside.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "le_bytes.h"
#include "test_pictures.h"
#include "viewer/decoder.h"

using namespace mofu;

namespace {

class Emf {
public:
    Emf& record(std::uint32_t type, std::initializer_list<std::int32_t> params,
                const QByteArray& tail = {}) {
        put32(records_, type);
        put32(records_, std::uint32_t(8 + 4 * params.size() + tail.size()));
        for (std::int32_t p : params)
            put32(records_, std::uint32_t(p));
        records_.append(tail);
        ++count_;
        return *this;
    }
    Emf& brush(QColor c, std::int32_t slot) {
        return record(39, {slot, 0, std::int32_t(c.red() | c.green() << 8 | c.blue() << 16), 0})
            .record(37, {slot});
    }
    Emf& rectangle(int left, int top, int right, int bottom) {
        return record(43, {left, top, right, bottom});
    }
    // Two logical units a pixel, and no outlines.
    Emf& halfScale() {
        return record(17, {8})
            .record(9, {400, 200})
            .record(11, {200, 100})
            .record(37, {std::int32_t(0x80000008)});
    }

    // A picture of width × height pixels at 96 dpi; the device bounds may say otherwise.
    QByteArray bytes(int width, int height, int boundsScale = 1) const {
        const QByteArray body = records_ + eof();
        QByteArray out;
        put32(out, 1);
        put32(out, 108);
        for (int v : {0, 0, width * boundsScale - 1, height * boundsScale - 1})
            put32(out, std::uint32_t(v));
        for (int v : {0, 0, width * 2540 / 96, height * 2540 / 96})
            put32(out, std::uint32_t(v));
        put32(out, 0x464D4520);
        put32(out, 0x10000);
        put32(out, std::uint32_t(108 + body.size()));
        put32(out, std::uint32_t(count_ + 2));
        put16(out, 16);
        put16(out, 0);
        for (std::uint32_t v :
             {0u, 0u, 0u, std::uint32_t(width), std::uint32_t(height),
              std::uint32_t(width * 254 / 960), std::uint32_t(height * 254 / 960), 0u, 0u, 0u,
              std::uint32_t(width * 25400 / 96), std::uint32_t(height * 25400 / 96)})
            put32(out, v);
        return out + body;
    }

private:
    static QByteArray eof() {
        QByteArray out;
        for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u})
            put32(out, v);
        return out;
    }
    QByteArray records_;
    int count_ = 0;
};

// An EMF+ comment holding `records` (already framed).
QByteArray emfPlus(const QByteArray& records) {
    QByteArray out;
    put32(out, std::uint32_t(4 + records.size()));
    out.append("EMF+");
    return out + records;
}
QByteArray plusRecord(unsigned type, unsigned flags, const QByteArray& data) {
    QByteArray out;
    put16(out, type);
    put16(out, flags);
    put32(out, std::uint32_t(12 + data.size()));
    put32(out, std::uint32_t(data.size()));
    return out + data;
}

QImage decoded(const QByteArray& data) {
    const DecodedPicture picture = decodePictureData(data);
    EXPECT_EQ(picture.error, 0);
    return picture.image;
}

void expectNear(const QImage& image, QPoint at, QColor expected) {
    ASSERT_TRUE(image.valid(at)) << at.x() << "," << at.y();
    const QColor got = image.pixelColor(at);
    EXPECT_LE(std::abs(got.red() - expected.red()) + std::abs(got.green() - expected.green()) +
                  std::abs(got.blue() - expected.blue()) + std::abs(got.alpha() - expected.alpha()),
              8)
        << at.x() << "," << at.y() << ": " << got.name(QColor::HexArgb).toStdString() << " for "
        << expected.name(QColor::HexArgb).toStdString();
}

class EmfTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "emf_test";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);
        }
    }
};

const QColor kTeal(0, 150, 100);
const QColor kBrick(200, 40, 40);

// A path filled in the left half; the world transform moves a rectangle into the right half,
// where a clip saved and restored around it keeps only its top.
TEST_F(EmfTest, MappingPathsClipsAndWorldTransform) {
    Emf emf;
    emf.halfScale().brush(kTeal, 1);
    emf.record(59, {});      // BEGINPATH
    emf.record(27, {0, 0});  // MOVETOEX
    for (QPoint p : {QPoint(200, 0), QPoint(200, 200), QPoint(0, 200)})
        emf.record(54, {p.x(), p.y()});  // LINETO
    emf.record(61, {}).record(60, {});   // CLOSEFIGURE, ENDPATH
    emf.record(62, {0, 0, 200, 200});    // FILLPATH
    emf.record(33, {});                  // SAVEDC
    emf.record(30, {200, 0, 400, 100});  // INTERSECTCLIPRECT: the right half's top
    const float shift = 200;             // SETWORLDTRANSFORM: x + 200
    const float one = 1;
    std::int32_t oneBits = 0, shiftBits = 0;
    std::memcpy(&oneBits, &one, 4);
    std::memcpy(&shiftBits, &shift, 4);
    emf.record(35, {oneBits, 0, 0, oneBits, shiftBits, 0});
    emf.brush(kBrick, 2).rectangle(0, 0, 200, 200);
    emf.record(34, {-1});                             // RESTOREDC: no clip, no transform
    emf.record(37, {2}).rectangle(0, 180, 400, 200);  // brick along the bottom
    const QImage image = decoded(emf.bytes(200, 100));
    ASSERT_EQ(image.size(), QSize(200, 100));
    expectNear(image, QPoint(50, 40), kTeal);
    expectNear(image, QPoint(150, 25), kBrick);
    expectNear(image, QPoint(150, 75), Qt::transparent);  // clipped away
    expectNear(image, QPoint(150, 95), kBrick);
    expectNear(image, QPoint(50, 95), kBrick);
}

// The size comes from the millimetre frame, whatever the device bounds say (one vector editor
// writes them 12.5 times too large).
TEST_F(EmfTest, SizeFromTheFrame) {
    Emf emf;
    emf.halfScale().brush(kTeal, 1).rectangle(0, 0, 400, 200);
    for (int boundsScale : {1, 12}) {
        const QImage image = decoded(emf.bytes(200, 100, boundsScale));
        EXPECT_EQ(image.size(), QSize(200, 100)) << boundsScale;
    }
}

// In a dual file a polygon with alpha is drawn from its EMF+ record, the GDI records that stand
// in for it are left out, and the GDI drawing after GetDC is drawn again.
TEST_F(EmfTest, DualFilesDrawTheirAlpha) {
    QByteArray polygon;
    put32(polygon, 0x80C82828);  // ARGB: brick at half opacity
    put32(polygon, 4);
    for (QPoint p : {QPoint(0, 0), QPoint(100, 0), QPoint(100, 100), QPoint(0, 100)}) {
        put16(polygon, unsigned(p.x()));
        put16(polygon, unsigned(p.y()));
    }
    Emf emf;
    emf.halfScale();
    emf.record(70, {}, emfPlus(plusRecord(0x4001, 1, QByteArray(16, '\0'))));
    emf.record(70, {}, emfPlus(plusRecord(0x400C, 0xC000, polygon)));
    emf.brush(Qt::black, 1).rectangle(0, 0, 200, 200);  // the stand-in: opaque black
    emf.record(70, {}, emfPlus(plusRecord(0x4004, 0, {})));
    emf.brush(kTeal, 2).rectangle(200, 0, 400, 200);
    const QImage image = decoded(emf.bytes(200, 100));
    const QColor half = QColor(kBrick.red(), kBrick.green(), kBrick.blue(), 128);
    expectNear(image, QPoint(50, 50), half);
    expectNear(image, QPoint(150, 50), kTeal);
}

// Transparency as an office suite writes it in EMF: an OR bitmap of the opacity, then an AND
// bitmap of the colours, on the same place. A grey opacity gives the colour half covering the
// paper, not the bits the two operations leave on black.
TEST_F(EmfTest, MaskPairsCarryPartialOpacity) {
    const auto stretchDiBits = [](Emf& emf, std::uint32_t rop, QColor colour) {
        const QByteArray dib = pictureBytes(QSize(2, 2), colour, "BMP").mid(14);  // no file header
        ASSERT_EQ(dib.left(4), QByteArray("\x28\0\0\0", 4));  // a 40-byte header
        // Bounds, destination, source 2 x 2, the bitmap after the 80 bytes of the record's
        // fields, its operation and the destination's size (the whole picture).
        emf.record(81,
                   {0, 0, 199, 99, 0, 0, 0, 0, 2, 2, 80, 40, 120, std::int32_t(dib.size() - 40), 0,
                    std::int32_t(rop), 400, 200},
                   dib);
    };
    Emf emf;
    emf.halfScale();
    stretchDiBits(emf, 0x00EE0086, QColor(128, 128, 128));  // SRCPAINT: half opaque
    stretchDiBits(emf, 0x008800C6, kTeal);                  // SRCAND: the colours
    const QImage image = decoded(emf.bytes(200, 100));
    ASSERT_EQ(image.size(), QSize(200, 100));
    expectNear(image, QPoint(100, 50), QColor(kTeal.red(), kTeal.green(), kTeal.blue(), 128));
}

// AlphaBlend with the bitmap's own (premultiplied) alpha, with a constant alpha, and
// TransparentBlt leaving one colour out; each stretched from 2 x 1 pixels over the picture.
TEST_F(EmfTest, BlendedBitmaps) {
    // A 32-bit bottom-up DIB of one row: teal at half alpha (premultiplied), then opaque brick.
    QByteArray alphaDib;
    for (std::uint32_t v : {40u, 2u, 1u, 0x00200001u, 0u, 8u, 0u, 0u, 0u, 0u})
        put32(alphaDib, v);
    put32(alphaDib, 0x80004B32);  // A 128, R 0, G 75, B 50
    put32(alphaDib, 0xFFC82828);
    const QByteArray opaqueDib = pictureBytes(QSize(2, 1), kTeal, "BMP").mid(14);
    const QByteArray twoColours = [] {
        QByteArray dib = pictureBytes(QSize(2, 1), kTeal, "BMP").mid(14);
        const int right = 40 + 3;  // the second pixel, after the header
        dib[right] = char(kBrick.blue()), dib[right + 1] = char(kBrick.green());
        dib[right + 2] = char(kBrick.red());
        return dib;
    }();
    // Bounds, destination 400 x 200 logical at 0,0, the blend function or colour, source at
    // 0,0, its transform and background, usage, the bitmap after the 108 bytes of fields, and
    // the source's size.
    const auto blendRecord = [](std::uint32_t type, std::uint32_t function, const QByteArray& dib) {
        Emf emf;
        emf.halfScale();
        emf.record(type,
                   {0, 0, 199, 99, 0, 0,   400, 200, std::int32_t(function),        0, 0, 0, 0, 0,
                    0, 0, 0,   0,  0, 108, 40,  148, std::int32_t(dib.size() - 40), 2, 1},
                   dib);
        return decoded(emf.bytes(200, 100));
    };
    const QImage own = blendRecord(114, 0x01FF0000, alphaDib);  // AC_SRC_ALPHA, constant 255
    ASSERT_EQ(own.size(), QSize(200, 100));
    expectNear(own, QPoint(50, 50), QColor(kTeal.red(), kTeal.green(), kTeal.blue(), 128));
    expectNear(own, QPoint(150, 50), kBrick);
    const QImage constant = blendRecord(114, 0x00800000, opaqueDib);  // constant 128 only
    expectNear(constant, QPoint(100, 50), QColor(kTeal.red(), kTeal.green(), kTeal.blue(), 128));
    const QImage holed = blendRecord(116, 0x002828C8, twoColours);  // brick left out
    expectNear(holed, QPoint(50, 50), kTeal);
    expectNear(holed, QPoint(150, 50), Qt::transparent);
}

// PolyDraw: a move, two lines and the figure closed by the last point's flag, in a 4-pixel
// brick pen, with no fill; the 16-bit form the same.
TEST_F(EmfTest, PolyDrawOutlinesItsFigure) {
    const QPoint corners[] = {{20, 20}, {380, 20}, {380, 180}};
    for (const bool small : {false, true}) {
        SCOPED_TRACE(small);
        QByteArray tail;
        for (QPoint p : corners) {
            if (small) {
                put16(tail, unsigned(p.x()));
                put16(tail, unsigned(p.y()));
            } else {
                put32(tail, std::uint32_t(p.x()));
                put32(tail, std::uint32_t(p.y()));
            }
        }
        tail.append("\x06\x02\x03\x00", 4);  // move, line, line and close; padding
        Emf emf;
        emf.halfScale();
        emf.record(38, {3, 0, 8, 0,
                        std::int32_t(kBrick.red() | kBrick.green() << 8 |
                                     kBrick.blue() << 16)})  // CREATEPEN
            .record(37, {3});
        emf.record(small ? 92 : 56, {0, 0, 400, 200, 3}, tail);
        const QImage image = decoded(emf.bytes(200, 100));
        ASSERT_EQ(image.size(), QSize(200, 100));
        expectNear(image, QPoint(100, 10), kBrick);           // the top line
        expectNear(image, QPoint(190, 50), kBrick);           // the right one
        expectNear(image, QPoint(100, 50), kBrick);           // the closing diagonal
        expectNear(image, QPoint(160, 30), Qt::transparent);  // inside: not filled
    }
}

// SmallTextOut, with 8-bit and with 16-bit characters, with no clipping box: the text in its
// colour near its reference point, and nothing far from it.
TEST_F(EmfTest, SmallTextOutDrawsItsCharacters) {
    for (const bool eightBit : {true, false}) {
        SCOPED_TRACE(eightBit);
        QByteArray chars;
        for (const char c : QByteArray("HHHH")) {
            if (eightBit) {
                chars.append(c);
            } else {
                put16(chars, unsigned(c));
            }
        }
        while (chars.size() % 4)
            chars.append('\0');
        Emf emf;
        emf.halfScale().record(18, {1}).record(
            24, {kBrick.red() | kBrick.green() << 8 | kBrick.blue() << 16});  // transparent, brick
        emf.record(108, {20, 20, 4, eightBit ? 0x0300 : 0x0100, 1, 0, 0}, chars);
        const QImage image = decoded(emf.bytes(200, 100));
        ASSERT_EQ(image.size(), QSize(200, 100));
        int nearby = 0, far = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                const QColor c = image.pixelColor(x, y);
                const bool ink = c.alpha() > 128 && c.red() > c.green() + 80;
                (x < 100 && y < 40 ? nearby : far) += ink;
            }
        }
        EXPECT_GT(nearby, 20);
        EXPECT_EQ(far, 0);
    }
}

// Text under a world transform that turns a quarter: its baseline runs down the picture.
TEST_F(EmfTest, TextTurnsWithTheWorldTransform) {
    const float one = 1, minusOne = -1;
    std::int32_t oneBits = 0, minusBits = 0;
    std::memcpy(&oneBits, &one, 4);
    std::memcpy(&minusBits, &minusOne, 4);
    QByteArray chars("HHHHHHHH");
    Emf emf;
    emf.halfScale().record(18, {1}).record(24, {0});   // transparent background, black text
    emf.record(35, {0, oneBits, minusBits, 0, 0, 0});  // x' = -y, y' = x: a quarter turn
    emf.record(108, {20, -200, 8, 0x0300, 2, 0, 0}, chars);
    const QImage image = decoded(emf.bytes(200, 100));
    ASSERT_EQ(image.size(), QSize(200, 100));
    QRect ink;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.pixelColor(x, y).alpha() > 128) ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), 2 * ink.width());
}

// A WMF that carries an EMF of the picture in its comment escapes is drawn from the EMF.
TEST_F(EmfTest, WmfCarryingAnEmf) {
    Emf emf;
    emf.halfScale().brush(kTeal, 1).rectangle(0, 0, 400, 200);
    const QByteArray inner = emf.bytes(200, 100);
    // Two chunks, so that they must be put together; with one missing, the WMF's own records
    // (which draw nothing) are the picture.
    const qsizetype half = (inner.size() / 4) * 2;
    const QByteArray chunks[] = {inner.left(half), inner.mid(half)};
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole);
        QByteArray records;
        const auto record = [&records](unsigned function, const QByteArray& params) {
            put32(records, std::uint32_t(3 + params.size() / 2));
            put16(records, function);
            records.append(params);
        };
        for (const QByteArray& chunk : chunks) {
            if (!whole && &chunk != chunks) continue;
            QByteArray escape;
            put16(escape, 0x000F);
            put16(escape, unsigned(34 + chunk.size()));
            put32(escape, 0x43464D57);  // "WMFC"
            put32(escape, 1);
            put32(escape, 0x10000);
            put16(escape, 0);
            put32(escape, 0);
            put32(escape, 2);
            put32(escape, std::uint32_t(chunk.size()));
            put32(escape, std::uint32_t(inner.size() - chunk.size()));
            put32(escape, std::uint32_t(inner.size()));
            record(0x0626, escape + chunk);
        }
        QByteArray window;
        put16(window, 100);
        put16(window, 200);
        record(0x020C, window);  // SETWINDOWEXT
        record(0x0000, {});
        QByteArray out;
        put32(out, 0x9AC6CDD7);
        put16(out, 0);
        for (unsigned v : {0u, 0u, 200u, 100u, 96u})
            put16(out, v);
        put32(out, 0);
        put16(out, 0);  // checksum: not checked by readers
        put16(out, 1);
        put16(out, 9);
        put16(out, 0x0300);
        put32(out, std::uint32_t((18 + records.size()) / 2));
        put16(out, 0);
        put32(out, 0);
        put16(out, 0);
        const QImage image = decoded(out + records);
        ASSERT_EQ(image.size(), QSize(200, 100));
        expectNear(image, QPoint(100, 50), whole ? kTeal : QColor(Qt::transparent));
    }
}

}  // namespace
