#include "viewer/decoder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QColorTransform>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "le_bytes.h"
#include "picture_files.h"
#include "test_pictures.h"
#include "viewer/decode_formats.h"
#include "window/large_image.h"

#include <jpeglib.h>

using namespace mofu;

namespace {

// ---- byte building -------------------------------------------------------------------------

void set16(QByteArray& out, qsizetype at, unsigned v) {
    out[at] = char(v & 0xFF);
    out[at + 1] = char((v >> 8) & 0xFF);
}
void set32(QByteArray& out, qsizetype at, std::uint32_t v) {
    set16(out, at, v & 0xFFFF);
    set16(out, at + 2, v >> 16);
}
void setBe16(QByteArray& out, qsizetype at, unsigned v) {
    out[at] = char((v >> 8) & 0xFF);
    out[at + 1] = char(v & 0xFF);
}
void setBe32(QByteArray& out, qsizetype at, std::uint32_t v) {
    setBe16(out, at, v >> 16);
    setBe16(out, at + 2, v & 0xFFFF);
}

std::uint32_t crc32(const char* data, qsizetype size) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= uchar(data[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

QByteArray encode(const QImage& image, const char* format, int quality = -1) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality)) << format;
    return out;
}

QImage filled(int width, int height, QColor colour, QImage::Format format = QImage::Format_RGB32) {
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// Colours survive lossy formats only approximately.
void expectColour(const QImage& image, int x, int y, QColor expected, int tolerance = 0) {
    ASSERT_TRUE(image.valid(x, y)) << x << "," << y;
    const QColor actual = image.pixelColor(x, y);
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << x << "," << y;
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << x << "," << y;
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << x << "," << y;
    EXPECT_NEAR(actual.alpha(), expected.alpha(), tolerance) << x << "," << y;
}

// A JPEG with an Exif APP1 block carrying `orientation`, inserted right after SOI.
QByteArray withOrientation(QByteArray jpeg, int orientation, bool bigEndian = false) {
    QByteArray tiff =
        bigEndian ? QByteArray("MM\0*\0\0\0\x08", 8) : QByteArray("II*\0\x08\0\0\0", 8);
    auto u16 = [&](unsigned v) {
        if (bigEndian) {
            tiff.append(char(v >> 8)).append(char(v & 0xFF));
        } else {
            put16(tiff, v);
        }
    };
    u16(1);          // one entry
    u16(0x0112);     // Orientation
    u16(3);          // SHORT
    u16(1), u16(0);  // count 1
    u16(orientation), u16(0);
    u16(0), u16(0);  // no next IFD
    QByteArray app1("\xFF\xE1\0\0Exif\0\0", 10);
    app1.append(tiff);
    setBe16(app1, 2, unsigned(app1.size() - 2));
    return jpeg.insert(2, app1);
}

// Offset of the SOF0 segment's height field in a JPEG.
qsizetype sofSizeField(const QByteArray& jpeg) {
    qsizetype pos = 2;
    while (pos + 4 <= jpeg.size() && uchar(jpeg[pos]) == 0xFF) {
        const uchar marker = uchar(jpeg[pos + 1]);
        if (marker == 0xC0 || marker == 0xC2) return pos + 5;
        pos += 2 + (uchar(jpeg[pos + 2]) << 8 | uchar(jpeg[pos + 3]));
    }
    return -1;
}

// An icon file from whole images, each entry's bitmap as Qt's ICO writer makes it.
QByteArray iconFile(const std::vector<QImage>& images, int type = 1) {
    QByteArray directory;
    QByteArray payload;
    put16(directory, 0);
    put16(directory, unsigned(type));
    put16(directory, unsigned(images.size()));
    const qsizetype payloadStart = 6 + 16 * qsizetype(images.size());
    for (const QImage& image : images) {
        const QByteArray single = encode(image, "ico");
        const qsizetype length =
            qsizetype(uchar(single[14]) | uchar(single[15]) << 8 | uchar(single[16]) << 16);
        const qsizetype offset = uchar(single[18]) | uchar(single[19]) << 8;
        QByteArray entry = single.mid(6, 16);
        if (type == 2) {  // a cursor's hot spot takes the planes and bit-count fields
            set16(entry, 4, 1);
            set16(entry, 6, 1);
        }
        set32(entry, 12, std::uint32_t(payloadStart + payload.size()));
        directory.append(entry);
        payload.append(single.mid(offset, length));
    }
    return directory + payload;
}

QByteArray riffChunk(const char* id, const QByteArray& body) {
    QByteArray out(id, 4);
    put32(out, std::uint32_t(body.size()));
    out.append(body);
    if (body.size() & 1) out.append('\0');
    return out;
}

QByteArray aniFile(const QByteArray& icon) {
    QByteArray header;  // anih: size, frames, steps, cx, cy, bits, planes, rate, flags (icon data)
    for (std::uint32_t v : {36u, 1u, 1u, 0u, 0u, 0u, 0u, 10u, 1u})
        put32(header, v);
    const QByteArray body = QByteArray("ACON") + riffChunk("anih", header) +
                            riffChunk("LIST", QByteArray("fram") + riffChunk("icon", icon));
    return riffChunk("RIFF", body);
}

// A 4 × 2 RLE8 bitmap: top row red red blue blue, bottom row blue.
QByteArray rle8Bmp(bool withEnd = true) {
    QByteArray pixels(
        "\x04\x01\x00\x00"           // bottom row: four of index 1, end of line
        "\x02\x00\x02\x01\x00\x00",  // top row: two of 0, two of 1, end of line
        10);
    if (withEnd) pixels.append("\x00\x01", 2);
    QByteArray out("BM");
    put32(out, std::uint32_t(62 + pixels.size()));
    put32(out, 0);
    put32(out, 62);
    for (std::uint32_t v : {40u, 4u, 2u})
        put32(out, v);
    put16(out, 1);
    put16(out, 8);
    put32(out, 1);  // BI_RLE8
    put32(out, std::uint32_t(pixels.size()));
    for (std::uint32_t v : {2835u, 2835u, 2u, 0u})
        put32(out, v);
    put32(out, 0x00FF0000);  // index 0 red (B G R 0)
    put32(out, 0x000000FF);  // index 1 blue
    return out + pixels;
}

// A 2 × 2 GIF89a: red blue / blue red. Every code is preceded by a clear code, so the LZW
// stream needs no dictionary and stays at three bits a code.
QByteArray tinyGif(int width = 2, int height = 2) {
    QByteArray out("GIF89a");
    put16(out, unsigned(width));
    put16(out, unsigned(height));
    out.append(char(0x81)).append('\0').append('\0');  // global table of 4 colours
    out.append(QByteArray("\xFF\x00\x00\x00\x00\xFF\x00\x00\x00\x00\x00\x00", 12));
    out.append(char(0x2C));
    put16(out, 0), put16(out, 0), put16(out, unsigned(width)), put16(out, unsigned(height));
    out.append('\0');
    out.append(char(2));  // LZW minimum code size
    out.append(gifImageData({4, 0, 4, 1, 4, 1, 4, 0, 5}));
    return out.append(char(0x3B));
}

// A placeable WMF of width × height units at 96 units an inch: a red rectangle inset by a
// tenth of each side.
QByteArray tinyWmf(int width = 100, int height = 50) {
    QByteArray records;
    auto record = [&records](unsigned function, std::initializer_list<unsigned> params) {
        put32(records, std::uint32_t(3 + params.size()));
        put16(records, function);
        for (unsigned p : params)
            put16(records, p);
    };
    record(0x020B, {0, 0});                               // SETWINDOWORG y, x
    record(0x020C, {unsigned(height), unsigned(width)});  // SETWINDOWEXT y, x
    record(0x02FC, {0, 0x00FF, 0x0000, 0});               // CREATEBRUSHINDIRECT red
    record(0x012D, {0});                                  // SELECTOBJECT 0
    record(0x041B, {unsigned(height * 9 / 10), unsigned(width * 9 / 10), unsigned(height / 10),
                    unsigned(width / 10)});  // RECTANGLE b, r, t, l
    record(0x0000, {});                      // EOF
    QByteArray out;
    put32(out, 0x9AC6CDD7);
    put16(out, 0);
    for (unsigned v : {0u, 0u, unsigned(width), unsigned(height), 96u})
        put16(out, v);
    put32(out, 0);
    unsigned checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= uchar(out[i]) | uchar(out[i + 1]) << 8;
    put16(out, checksum);
    put16(out, 1);
    put16(out, 9);
    put16(out, 0x0300);
    put32(out, std::uint32_t((18 + records.size()) / 2));
    put16(out, 1);
    put32(out, 7);
    put16(out, 0);
    return out + records;
}

// An EMF of width × height pixels (frame in 0.01 mm at 96 dpi) with a red rectangle.
QByteArray tinyEmf(int width = 100, int height = 50) {
    QByteArray records;
    auto record = [&records](std::uint32_t type, std::initializer_list<std::uint32_t> params) {
        put32(records, type);
        put32(records, std::uint32_t(8 + 4 * params.size()));
        for (std::uint32_t p : params)
            put32(records, p);
    };
    record(39, {1, 0, 0x000000FF, 0});  // CREATEBRUSHINDIRECT 1: solid red
    record(37, {1});                    // SELECTOBJECT 1
    record(43, {std::uint32_t(width / 10), std::uint32_t(height / 10),
                std::uint32_t(width * 9 / 10), std::uint32_t(height * 9 / 10)});  // RECTANGLE
    record(14, {0, 16, 20});                                                      // EOF
    QByteArray out;
    put32(out, 1);
    put32(out, 88);
    for (std::uint32_t v : {0u, 0u, std::uint32_t(width - 1), std::uint32_t(height - 1)}) {
        put32(out, v);
    }
    const auto hundredths = [](int pixels) { return std::uint32_t(pixels * 2540 / 96); };
    for (std::uint32_t v : {0u, 0u, hundredths(width), hundredths(height)})
        put32(out, v);
    put32(out, 0x464D4520);
    put32(out, 0x10000);
    put32(out, std::uint32_t(88 + records.size()));
    put32(out, 5);
    put16(out, 2);
    put16(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (std::uint32_t v : {1920u, 1080u, 508u, 286u})
        put32(out, v);
    return out + records;
}

// A lossless WebP of one flat colour: every prefix code has a single symbol, so the pixels
// take no bits at all and the file stays 30 bytes whatever size it declares.
QByteArray flatLosslessWebp(int width, int height, QRgb colour) {
    QByteArray stream;
    int filled = 0;
    auto put = [&](unsigned value, int count) {
        for (int i = 0; i < count; ++i, ++filled) {
            if (filled % 8 == 0) stream.append('\0');
            stream[stream.size() - 1] = char(stream.back() | (((value >> i) & 1) << (filled % 8)));
        }
    };
    put(0x2F, 8);
    put(unsigned(width - 1), 14), put(unsigned(height - 1), 14), put(1, 1), put(0, 3);
    put(0, 1), put(0, 1), put(0, 1);  // no transform, no colour cache, no meta codes
    // Green, red, blue, alpha, distance: simple codes of one 8-bit symbol.
    for (unsigned symbol : {unsigned(qGreen(colour)), unsigned(qRed(colour)),
                            unsigned(qBlue(colour)), unsigned(qAlpha(colour)), 0u}) {
        put(1, 1), put(0, 1), put(1, 1), put(symbol, 8);
    }
    return riffChunk("RIFF", QByteArray("WEBP") + riffChunk("VP8L", stream));
}

class DecoderTest : public PictureFilesTest {
protected:
    static void SetUpTestSuite() {
        // Rendering metafiles may need fonts, which need a GUI application.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "decoder_test";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);  // lives for the whole test run
        }
    }
};

// ---- formats -------------------------------------------------------------------------------

TEST_F(DecoderTest, QtWrittenFormatsDecodeWithTheirPixels) {
    QImage source = filled(7, 5, Qt::green);
    source.setPixelColor(0, 0, Qt::red);
    source.setPixelColor(6, 4, Qt::blue);
    for (const char* format : {"bmp", "png", "tif", "webp"}) {
        SCOPED_TRACE(format);
        const DecodedPicture picture = decodePictureData(encode(source, format, 100));
        ASSERT_EQ(picture.error, 0);
        EXPECT_EQ(picture.image.size(), QSize(7, 5));
        expectColour(picture.image, 0, 0, Qt::red, 8);
        expectColour(picture.image, 6, 4, Qt::blue, 8);
        expectColour(picture.image, 3, 2, Qt::green, 8);
    }
}

TEST_F(DecoderTest, PngKeepsTransparency) {
    QImage source = filled(3, 3, QColor(0, 0, 255, 128), QImage::Format_ARGB32);
    source.setPixelColor(1, 1, Qt::transparent);
    const DecodedPicture picture = decodePictureData(encode(source, "png"));
    ASSERT_EQ(picture.error, 0);
    expectColour(picture.image, 0, 0, QColor(0, 0, 255, 128), 1);
    EXPECT_EQ(picture.image.pixelColor(1, 1).alpha(), 0);
}

TEST_F(DecoderTest, RunLengthBmp) {
    const DecodedPicture picture = decodePictureData(rle8Bmp());
    ASSERT_EQ(picture.error, 0);
    ASSERT_EQ(picture.image.size(), QSize(4, 2));
    expectColour(picture.image, 0, 0, Qt::red);
    expectColour(picture.image, 1, 0, Qt::red);
    expectColour(picture.image, 2, 0, Qt::blue);
    expectColour(picture.image, 0, 1, Qt::blue);
    expectColour(picture.image, 3, 1, Qt::blue);
}

TEST_F(DecoderTest, HandMadeGif) {
    const DecodedPicture picture = decodePictureData(tinyGif());
    ASSERT_EQ(picture.error, 0);
    ASSERT_EQ(picture.image.size(), QSize(2, 2));
    expectColour(picture.image, 0, 0, Qt::red);
    expectColour(picture.image, 1, 0, Qt::blue);
    expectColour(picture.image, 0, 1, Qt::blue);
    expectColour(picture.image, 1, 1, Qt::red);
}

// The stored picture has a red top-left and a green top-right corner; each orientation puts
// them where the camera meant them to be.
TEST_F(DecoderTest, JpegHonoursEveryExifOrientation) {
    QImage source = filled(40, 20, Qt::white);
    QPainter painter(&source);
    painter.fillRect(0, 0, 8, 8, Qt::red);
    painter.fillRect(32, 0, 8, 8, Qt::green);
    painter.end();
    const QByteArray jpeg = encode(source, "jpeg", 95);
    enum Corner { TL, TR, BR, BL };
    struct Case {
        int orientation;
        Corner red;
        Corner green;
    };
    const Case cases[] = {{1, TL, TR}, {2, TR, TL}, {3, BR, BL}, {4, BL, BR},
                          {5, TL, BL}, {6, TR, BR}, {7, BR, TR}, {8, BL, TL}};
    for (bool bigEndian : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "orientation " << c.orientation << (bigEndian ? " MM" : " II"));
            const DecodedPicture picture =
                decodePictureData(withOrientation(jpeg, c.orientation, bigEndian));
            ASSERT_EQ(picture.error, 0);
            const QSize expected = c.orientation >= 5 ? QSize(20, 40) : QSize(40, 20);
            ASSERT_EQ(picture.image.size(), expected);
            const auto at = [&](Corner corner) {
                const int w = expected.width() - 1;
                const int h = expected.height() - 1;
                const QPoint points[] = {{2, 2}, {w - 2, 2}, {w - 2, h - 2}, {2, h - 2}};
                return points[corner];
            };
            const QPoint red = at(c.red);
            const QPoint green = at(c.green);
            expectColour(picture.image, red.x(), red.y(), Qt::red, 40);
            expectColour(picture.image, green.x(), green.y(), Qt::green, 40);
        }
    }
}

TEST_F(DecoderTest, JpegWithoutExifKeepsItsSizeAndIsOpaque) {
    const DecodedPicture picture = decodePictureData(encode(filled(33, 17, Qt::blue), "jpeg", 90));
    ASSERT_EQ(picture.error, 0);
    EXPECT_EQ(picture.image.size(), QSize(33, 17));
    expectColour(picture.image, 16, 8, Qt::blue, 8);
    // Without a colour profile the pixels stay three bytes each, as the file has them.
    EXPECT_EQ(picture.image.format(), QImage::Format_RGB888);
    const QImage argb = picture.image.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(argb.pixelColor(0, 0).alpha(), 255);
}

// Stray bytes inside the data only make libjpeg warn: the picture is still shown.
TEST_F(DecoderTest, JpegWithCorruptBytesStillDecodes) {
    QByteArray jpeg = encode(filled(16, 16, Qt::blue), "jpeg", 90);
    ASSERT_TRUE(jpeg.endsWith("\xFF\xD9"));
    jpeg.insert(jpeg.size() - 2, QByteArray("\x12\x34\x56", 3));
    const DecodedPicture picture = decodePictureData(jpeg);
    ASSERT_EQ(picture.error, 0);
    EXPECT_EQ(picture.image.size(), QSize(16, 16));
    expectColour(picture.image, 8, 8, Qt::blue, 8);
}

TEST_F(DecoderTest, IconShowsItsLargestEntry) {
    const QByteArray ico = iconFile({filled(16, 16, Qt::red, QImage::Format_ARGB32),
                                     filled(48, 48, Qt::blue, QImage::Format_ARGB32),
                                     filled(32, 32, Qt::green, QImage::Format_ARGB32)});
    const DecodedPicture picture = decodePictureData(ico);
    ASSERT_EQ(picture.error, 0);
    EXPECT_EQ(picture.image.size(), QSize(48, 48));
    expectColour(picture.image, 24, 24, Qt::blue);
}

TEST_F(DecoderTest, CursorAndAnimatedCursor) {
    const QByteArray cursor = iconFile({filled(32, 32, Qt::green, QImage::Format_ARGB32)}, 2);
    for (const auto& [name, data] : {std::pair{"cur", cursor}, std::pair{"ani", aniFile(cursor)}}) {
        SCOPED_TRACE(name);
        const DecodedPicture picture = decodePictureData(data);
        ASSERT_EQ(picture.error, 0);
        EXPECT_EQ(picture.image.size(), QSize(32, 32));
        expectColour(picture.image, 10, 20, Qt::green);
    }
}

TEST_F(DecoderTest, XbmText) {
    const QByteArray xbm(
        "#define t_width 8\n#define t_height 2\n"
        "static char t_bits[] = { 0x01, 0x80 };\n");
    const DecodedPicture picture = decodePictureData(xbm);
    ASSERT_EQ(picture.error, 0);
    ASSERT_EQ(picture.image.size(), QSize(8, 2));
    EXPECT_EQ(qGray(picture.image.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(picture.image.pixel(1, 0)), 255);
    EXPECT_EQ(qGray(picture.image.pixel(7, 1)), 0);
}

TEST_F(DecoderTest, MetafilesRenderAtTheirNaturalSize) {
    for (const auto& [name, data] : {std::pair{"wmf", tinyWmf()}, std::pair{"emf", tinyEmf()}}) {
        SCOPED_TRACE(name);
        const DecodedPicture picture = decodePictureData(data);
        ASSERT_EQ(picture.error, 0);
        EXPECT_NEAR(picture.image.width(), 100, 1);
        EXPECT_NEAR(picture.image.height(), 50, 1);
        // The rectangle covers the inner 80 % of the frame, with a black outline.
        expectColour(picture.image, 50, 25, Qt::red, 2);
        expectColour(picture.image, 13, 25, Qt::red, 2);
        expectColour(picture.image, 87, 25, Qt::red, 2);
        EXPECT_EQ(picture.image.pixelColor(10, 25).alpha(), 255);
        EXPECT_EQ(picture.image.pixelColor(7, 25).alpha(), 0);
        EXPECT_EQ(picture.image.pixelColor(93, 25).alpha(), 0);
        EXPECT_EQ(picture.image.pixelColor(50, 2).alpha(), 0);
    }
}

// Without the placeable header a WMF has no frame: the drawing's own extent is the picture.
TEST_F(DecoderTest, StandardWmfWithoutPlaceableHeader) {
    const DecodedPicture picture = decodePictureData(tinyWmf().mid(22));
    ASSERT_EQ(picture.error, 0);
    EXPECT_FALSE(picture.image.size().isEmpty());
    expectColour(picture.image, picture.image.width() / 2, picture.image.height() / 2, Qt::red, 2);
}

TEST_F(DecoderTest, HugeMetafilesAreShrunk) {
    for (const auto& [name, data] :
         {std::pair{"wmf", tinyWmf(32000, 16000)}, std::pair{"emf", tinyEmf(100000, 50000)}}) {
        SCOPED_TRACE(name);
        const DecodedPicture picture = decodePictureData(data);
        ASSERT_EQ(picture.error, 0);
        EXPECT_EQ(picture.image.width(), kMaxMetafileSide);
        EXPECT_NEAR(picture.image.height(), kMaxMetafileSide / 2, 1);
        expectColour(picture.image, kMaxMetafileSide / 2, kMaxMetafileSide / 4, Qt::red, 2);
    }
}

// ---- bad input ---------------------------------------------------------------------------

TEST_F(DecoderTest, BadInputIsAnInvalidPicture) {
    QByteArray random(4096, Qt::Uninitialized);
    QRandomGenerator generator(1234);
    for (char& c : random)
        c = char(generator.bounded(256));

    const QImage photo = filled(64, 48, Qt::yellow);
    const QByteArray png = encode(photo, "png");
    const QByteArray jpeg = encode(photo, "jpeg", 90);
    const QByteArray bmp = encode(photo, "bmp");

    QByteArray hugeJpeg = jpeg;
    const qsizetype sof = sofSizeField(hugeJpeg);
    EXPECT_GT(sof, 0);
    setBe16(hugeJpeg, sof, 60000);
    setBe16(hugeJpeg, sof + 2, 60000);
    QByteArray hugePng = png;
    setBe32(hugePng, 16, 60000);
    setBe32(hugePng, 20, 60000);
    setBe32(hugePng, 29, crc32(hugePng.constData() + 12, 17));
    QByteArray hugeBmp = bmp;
    set32(hugeBmp, 18, 60000);
    set32(hugeBmp, 22, 60000);

    struct Case {
        const char* name;
        QByteArray data;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"random bytes", random},
        {"text", QByteArray("just some words, not a picture\n")},
        {"truncated png", png.left(png.size() / 2)},
        {"truncated jpeg", jpeg.left(jpeg.size() * 2 / 3)},
        {"jpeg header only", jpeg.left(sofSizeField(jpeg) + 8)},
        {"truncated bmp", bmp.left(bmp.size() / 2)},
        {"rle bmp without end", rle8Bmp(false)},
        {"truncated gif", tinyGif().left(30)},
        {"truncated ico", iconFile({filled(48, 48, Qt::blue, QImage::Format_ARGB32)}).left(200)},
        {"ani without frames", riffChunk("RIFF", QByteArray("ACON"))},
        {"truncated ani", aniFile(iconFile({filled(8, 8, Qt::red)})).left(80)},
        {"truncated wmf", tinyWmf().left(60)},
        {"empty wmf bounds", tinyWmf(0, 0)},
        {"truncated emf", tinyEmf().left(120)},
        {"empty emf bounds", tinyEmf(0, 0)},
        {"60000 x 60000 jpeg", hugeJpeg},
        {"60000 x 60000 png", hugePng},
        {"60000 x 60000 bmp", hugeBmp},
        {"60000 x 60000 gif", tinyGif(60000, 60000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedPicture picture = decodePictureData(c.data);
        EXPECT_EQ(picture.error, ErrInvalidPicture);
        EXPECT_TRUE(picture.image.isNull());
    }
}

// Flipped bytes in otherwise well-formed files: each is decoded or refused, never a crash.
TEST_F(DecoderTest, DamagedFilesNeverCrash) {
    const QImage icon = filled(16, 16, Qt::red, QImage::Format_ARGB32);
    const std::pair<const char*, QByteArray> seeds[] = {
        {"wmf", tinyWmf()},
        {"emf", tinyEmf()},
        {"ani", aniFile(iconFile({icon}, 2))},
        {"ico", iconFile({icon, filled(32, 32, Qt::blue, QImage::Format_ARGB32)})},
        {"gif", tinyGif()},
        {"rle", rle8Bmp()},
        {"jpeg", encode(filled(24, 16, Qt::cyan), "jpeg", 80)},
    };
    QRandomGenerator generator(99);
    for (const auto& [name, seed] : seeds) {
        for (int round = 0; round < 300; ++round) {
            QByteArray data = seed;
            for (int flips = 1 + int(generator.bounded(4)); flips > 0; --flips) {
                data[generator.bounded(int(data.size()))] = char(generator.bounded(256));
            }
            const DecodedPicture picture = decodePictureData(data);
            ASSERT_TRUE(picture.error == 0 || picture.error == ErrInvalidPicture)
                << name << " round " << round << ": " << picture.error;
            ASSERT_EQ(picture.image.isNull(), picture.error != 0) << name << " round " << round;
        }
    }
}

// Header sizes reach 2^32: the products are checked, not wrapped into "allowed".
TEST_F(DecoderTest, SizeChecksNeverWrap) {
    struct Case {
        qint64 width;
        qint64 height;
        bool allowed;
    };
    const Case cases[] = {
        {16000, 16000, true},
        {1, 1, true},
        {0, 5, false},
        {-1, -1, false},
        {qint64(1) << 31, qint64(1) << 31, false},
        {0xFFFFFFFF, 0xFFFFFFFF, false},
        {qint64(1) << 62, 4, false},
        {17000, 17000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(decode::sizeAllowed(c.width, c.height), c.allowed);
    }
    QByteArray bmp = encode(filled(4, 4, Qt::red), "bmp");
    set32(bmp, 18, 0x80000000);  // -2^31 wide and high
    set32(bmp, 22, 0x80000000);
    EXPECT_EQ(decodePictureData(bmp).error, ErrInvalidPicture);
}

// The reader makes a canvas of the logical screen: a screen far larger than its one small frame
// is cut to the frame, and a frame whose data could never fill it is refused before any of it
// is allocated.
TEST_F(DecoderTest, GifScreenAndFrameAreBounded) {
    QByteArray hugeScreen = tinyGif();
    set16(hugeScreen, 6, 16000);
    set16(hugeScreen, 8, 16000);
    const DecodedPicture fitted = decodePictureData(hugeScreen);
    ASSERT_EQ(fitted.error, 0);
    EXPECT_EQ(fitted.image.size(), QSize(2, 2));
    expectColour(fitted.image, 0, 0, Qt::red);
    expectColour(fitted.image, 1, 0, Qt::blue);

    // An empty frame far out on the screen draws nothing there, so it widens nothing.
    QByteArray emptyFarFrame = hugeScreen;
    QByteArray empty("\x2C", 1);
    put16(empty, 15000), put16(empty, 15000), put16(empty, 0), put16(empty, 0);
    empty.append('\0').append(char(2)).append(QByteArray("\x01\x04\x00", 3));
    emptyFarFrame.insert(13 + 12, empty);
    const DecodedPicture stillFitted = decodePictureData(emptyFarFrame);
    ASSERT_EQ(stillFitted.error, 0);
    EXPECT_EQ(stillFitted.image.size(), QSize(2, 2));

    // Nor does a later frame whose few bytes could never spell its 12000 x 12000 pixels: it
    // would cost a gigabyte canvas and seconds of filling it.
    QByteArray starvedLaterFrame = hugeScreen;
    QByteArray starvedFrame("\x2C", 1);
    put16(starvedFrame, 0), put16(starvedFrame, 0), put16(starvedFrame, 12000),
        put16(starvedFrame, 12000);
    starvedFrame.append('\0').append(char(2)).append(QByteArray("\x01\x04\x00", 3));
    starvedLaterFrame.insert(starvedLaterFrame.size() - 1, starvedFrame);
    const DecodedPicture notWidened = decodePictureData(starvedLaterFrame);
    ASSERT_EQ(notWidened.error, 0);
    EXPECT_EQ(notWidened.image.size(), QSize(2, 2));

    // Nor a whole frame off the screen, which is never drawn.
    QByteArray offScreen = hugeScreen;
    QByteArray farFrame = hugeScreen.mid(13 + 12, hugeScreen.size() - 13 - 12 - 1);
    set16(farFrame, 1, 20000);
    set16(farFrame, 3, 20000);
    offScreen.insert(offScreen.size() - 1, farFrame);
    const DecodedPicture offScreenFitted = decodePictureData(offScreen);
    ASSERT_EQ(offScreenFitted.error, 0);
    EXPECT_EQ(offScreenFitted.image.size(), QSize(2, 2));

    const DecodedPicture starved = decodePictureData(tinyGif(16000, 16000));
    EXPECT_EQ(starved.error, ErrInvalidPicture);
    EXPECT_TRUE(starved.image.isNull());
}

// A few bytes may declare a huge lossless WebP of flat colour; one that large and that far beyond
// its file's size is refused at once instead of filling gigabytes. Smaller ones are pictures.
TEST_F(DecoderTest, WebpBombsAreRefusedFromTheirHeader) {
    const QRgb teal = qRgb(0, 150, 100);
    const DecodedPicture small = decodePictureData(flatLosslessWebp(64, 48, teal));
    ASSERT_EQ(small.error, 0);
    EXPECT_EQ(small.image.size(), QSize(64, 48));
    expectColour(small.image, 63, 47, QColor(teal));

    const DecodedPicture largest = decodePictureData(flatLosslessWebp(4096, 4096, teal));
    ASSERT_EQ(largest.error, 0);
    EXPECT_EQ(largest.image.size(), QSize(4096, 4096));

    for (const QSize size : {QSize(4097, 4096), QSize(16000, 16000), QSize(16384, 16384)}) {
        const DecodedPicture bomb =
            decodePictureData(flatLosslessWebp(size.width(), size.height(), teal));
        EXPECT_EQ(bomb.error, ErrInvalidPicture) << size.width() << "x" << size.height();
        EXPECT_TRUE(bomb.image.isNull());
    }
}

// A JPEG spends at least a bit on every 8 x 8 block, and a GIF's frames draw no more than their
// data spells: a large picture that its file could never fill is a lying header, refused at
// once instead of made and filled for seconds. A picture the file may fill is still shown.
TEST_F(DecoderTest, LargeHeadersTheirFilesCannotFillAreRefused) {
    const QByteArray jpeg = encode(filled(64, 48, Qt::yellow), "jpeg", 90);
    const qsizetype sof = sofSizeField(jpeg);
    ASSERT_GT(sof, 0);
    const auto resized = [&](int width, int height) {
        QByteArray out = jpeg;
        setBe16(out, sof, unsigned(height));
        setBe16(out, sof + 2, unsigned(width));
        return decodePictureData(out);
    };
    const DecodedPicture truncatedLooking = resized(4000, 4000);
    EXPECT_EQ(truncatedLooking.error, 0);
    EXPECT_EQ(truncatedLooking.image.size(), QSize(4000, 4000));
    const DecodedPicture lie = resized(8000, 8000);
    EXPECT_EQ(lie.error, ErrInvalidPicture);
    EXPECT_TRUE(lie.image.isNull());

    // One small frame far from the corner of a 16000 x 16000 screen.
    QByteArray farGif = tinyGif();
    set16(farGif, 6, 16000);
    set16(farGif, 8, 16000);
    set16(farGif, 13 + 12 + 1, 15000);
    set16(farGif, 13 + 12 + 3, 15000);
    const DecodedPicture emptyCanvas = decodePictureData(farGif);
    EXPECT_EQ(emptyCanvas.error, ErrInvalidPicture);
    EXPECT_TRUE(emptyCanvas.image.isNull());
}

TEST_F(DecoderTest, AnimationsKeepTheirFramesAndStillsDoNot) {
    const QList<QColor> frames{Qt::red, Qt::blue, Qt::green};
    for (const auto& [name, data] :
         {std::pair{"gif", animatedGifBytes(QSize(4, 4), frames, 50)},
          std::pair{"webp", animatedWebpBytes(QSize(4, 4), frames, 50)}}) {
        SCOPED_TRACE(name);
        const DecodedPicture picture = decodePictureData(data);
        ASSERT_EQ(picture.error, 0);
        EXPECT_EQ(picture.image.size(), QSize(4, 4));
        expectColour(picture.image, 1, 1, Qt::red);
        EXPECT_FALSE(picture.animation.isEmpty());
    }
    for (const auto& [name, data] :
         {std::pair{"gif", tinyGif()},
          std::pair{"one-frame gif", animatedGifBytes(QSize(2, 2), {Qt::red}, 50)},
          std::pair{"webp", encode(filled(3, 3, Qt::red), "webp")},
          std::pair{"png", encode(filled(3, 3, Qt::red), "png")}}) {
        SCOPED_TRACE(name);
        const DecodedPicture picture = decodePictureData(data);
        ASSERT_EQ(picture.error, 0);
        EXPECT_TRUE(picture.animation.isEmpty());
    }
}

// ---- colour profiles -----------------------------------------------------------------------

// `jpeg` with the ICC `profile` in APP2 markers of at most `chunk` bytes each, inserted after
// SOI in the order `order` gives (chunk numbers from 1); `count` overrides the total announced.
QByteArray withIccMarkers(QByteArray jpeg, const QByteArray& profile, int chunk,
                          std::vector<int> order = {}, int count = 0) {
    std::vector<QByteArray> pieces;
    for (qsizetype at = 0; at < profile.size(); at += chunk)
        pieces.push_back(profile.mid(at, chunk));
    if (order.empty())
        for (std::size_t i = 0; i < pieces.size(); ++i)
            order.push_back(int(i) + 1);
    QByteArray markers;
    for (int number : order) {
        QByteArray marker("\xFF\xE2\0\0ICC_PROFILE\0", 16);
        marker.append(char(number)).append(char(count ? count : int(pieces.size())));
        marker.append(pieces[std::size_t(number - 1)]);
        setBe16(marker, 2, unsigned(marker.size() - 2));
        markers.append(marker);
    }
    return jpeg.insert(2, markers);
}

QColor inSrgb(QColor colour, QColorSpace::NamedColorSpace from) {
    return QColorSpace(from).transformationToColorSpace(QColorSpace::SRgb).map(colour);
}

// A wide-gamut picture is shown in sRGB: the pixels the screen and the inspector get are the
// converted ones. Without a whole profile the pixels stay as they are.
TEST_F(DecoderTest, JpegProfilesFromTheirMarkers) {
    const QColor stored(60, 160, 90);
    const QByteArray jpeg = encode(filled(16, 16, stored), "jpeg", 100);
    const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    ASSERT_GT(adobe.size(), 200);
    const QColor converted = inSrgb(stored, QColorSpace::AdobeRgb);
    ASSERT_GT(
        std::abs(converted.red() - stored.red()) + std::abs(converted.green() - stored.green()),
        20);  // far enough apart to tell
    struct Case {
        const char* name;
        QByteArray data;
        QColor expected;
    };
    const int half = int(adobe.size() / 2 + 1);
    const Case cases[] = {
        {"one marker", withIccMarkers(jpeg, adobe, 60000), converted},
        {"two markers", withIccMarkers(jpeg, adobe, half), converted},
        {"two markers, second first", withIccMarkers(jpeg, adobe, half, {2, 1}), converted},
        {"a chunk missing", withIccMarkers(jpeg, adobe, half, {1}), stored},
        {"a chunk twice", withIccMarkers(jpeg, adobe, half, {1, 1}), stored},
        {"garbage profile", withIccMarkers(jpeg, QByteArray(300, 'x'), 60000), stored},
        {"no profile", jpeg, stored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedPicture picture = decodePictureData(c.data);
        ASSERT_EQ(picture.error, 0);
        expectColour(picture.image, 8, 8, c.expected, 3);
    }
}

TEST_F(DecoderTest, ProfilesOfQtReadFormats) {
    const QColor stored(60, 160, 90);
    const QColor converted = inSrgb(stored, QColorSpace::DisplayP3);
    for (const char* format : {"png", "tif", "webp"}) {
        SCOPED_TRACE(format);
        QImage source = filled(8, 8, stored);
        source.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
        const QByteArray data = encode(source, format, 100);
        if (!QImage::fromData(data).colorSpace().isValid()) {
            ADD_FAILURE() << "Qt's " << format << " writer kept no profile";
            continue;
        }
        const DecodedPicture picture = decodePictureData(data);
        ASSERT_EQ(picture.error, 0);
        expectColour(picture.image, 4, 4, converted, 2);
    }
}

// ---- files -------------------------------------------------------------------------------

TEST_F(DecoderTest, ContentWinsOverTheExtension) {
    QImage source = filled(5, 4, Qt::magenta);
    const DecodedPicture png = decodePicture(write("photo.bmp", encode(source, "png")));
    ASSERT_EQ(png.error, 0);
    EXPECT_EQ(png.image.size(), QSize(5, 4));
    expectColour(png.image, 2, 2, Qt::magenta);

    const DecodedPicture text = decodePicture(write("notes.jpg", "not a picture at all"));
    EXPECT_EQ(text.error, ErrInvalidPicture);
}

TEST_F(DecoderTest, FileErrors) {
    EXPECT_EQ(decodePicture(dir.filePath("gone.bmp")).error, ErrFileNotFound);
    EXPECT_EQ(decodePicture(dir.filePath("no-folder/gone.bmp")).error, ErrPathNotFound);
    EXPECT_EQ(decodePicture(write("empty.gif", QByteArray())).error, ErrInvalidPicture);
    if (::geteuid() != 0) {  // root reads whatever the permission bits say
        const QString locked = write("locked.png", encode(filled(2, 2, Qt::red), "png"));
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
        EXPECT_EQ(decodePicture(locked).error, ErrPathFileAccess);
    }
}

TEST_F(DecoderTest, WriteBmpFlattensOnWhite) {
    QImage picture = filled(4, 3, Qt::transparent, QImage::Format_ARGB32);
    picture.setPixelColor(0, 0, Qt::red);
    picture.setPixelColor(1, 0, QColor(0, 0, 255, 128));
    const QString path = dir.filePath("shown.bmp");
    ASSERT_TRUE(writeBmp(filled(9, 9, Qt::green), path).ok());
    ASSERT_TRUE(writeBmp(picture, path).ok());  // replaces the first

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(2) == "BM");
    const DecodedPicture back = decodePicture(path);
    ASSERT_EQ(back.error, 0);
    ASSERT_EQ(back.image.size(), QSize(4, 3));
    EXPECT_FALSE(back.image.hasAlphaChannel());
    expectColour(back.image, 0, 0, Qt::red);
    expectColour(back.image, 1, 0, QColor(127, 127, 255), 1);
    expectColour(back.image, 3, 2, Qt::white);
}

TEST_F(DecoderTest, WriteBmpErrors) {
    const QImage picture = filled(2, 2, Qt::red);
    EXPECT_EQ(writeBmp(picture, dir.filePath("missing/out.bmp")).error, ErrPathNotFound);
    EXPECT_EQ(writeBmp(picture, dir.path()).error, ErrPathFileAccess);  // a folder
    const QString readOnly = write("readonly.bmp", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    EXPECT_EQ(writeBmp(picture, readOnly).error, ErrPathFileAccess);
    QFile old(readOnly);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"readonly.bmp"});
}

// On a 64 KiB tmpfs mounted in a child's private mount namespace (so nothing else sees it), a
// 160 KB picture fills the disk: 61, and the file it was to replace is left as it was.
TEST_F(DecoderTest, WriteBmpOnAFullDiskKeepsTheOldFile) {
    const QString volume = dir.filePath("vol");
    ASSERT_TRUE(QDir().mkpath(volume));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const QByteArray target = QFile::encodeName(volume);
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", target.constData(), "tmpfs", 0, "size=64k") != 0) {
            ::_exit(77);
        }
        const QString path = volume + "/shown.bmp";
        QFile old(path);
        if (!old.open(QIODevice::WriteOnly) || old.write("old") != 3) ::_exit(2);
        old.close();
        const int error = writeBmp(filled(200, 200, Qt::red), path).error;
        if (error != ErrDiskFull) ::_exit(3);
        if (!old.open(QIODevice::ReadOnly) || old.readAll() != "old") ::_exit(4);
        if (QDir(volume).entryList(QDir::Files) != QStringList{"shown.bmp"}) ::_exit(5);
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount a private tmpfs here";
    // 3: not 61; 4: the old file changed; 5: a partial file stayed behind.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

namespace {

// Whether some mapping of this process starts at `address`.
bool mappedAt(const void* address) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    const QByteArray start = QByteArray::number(quintptr(address), 16) + '-';
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.startsWith(start)) return true;
    return false;
}

}  // namespace

// A large photograph is decoded into a buffer of its own, aligned for huge pages, with the rows
// where QImage expects them; the buffer goes back to the system with the picture's last copy.
TEST_F(DecoderTest, LargeJpegsGetHugePageBuffersFreedWithTheirLastCopy) {
    QImage source = filled(1501, 1000, Qt::white);
    QPainter painter(&source);
    painter.fillRect(0, 0, 750, 500, Qt::red);
    painter.fillRect(750, 500, 751, 500, Qt::blue);
    painter.end();
    DecodedPicture picture = decodePictureData(encode(source, "jpeg", 95));
    ASSERT_EQ(picture.error, 0);
    ASSERT_EQ(picture.image.size(), source.size());
    const uchar* bits = picture.image.constBits();
    EXPECT_EQ(quintptr(bits) % (2u << 20), 0u);
    EXPECT_EQ(picture.image.format(), QImage::Format_RGB888);
    EXPECT_EQ(picture.image.bytesPerLine(),
              QImage(source.size(), QImage::Format_RGB888).bytesPerLine());
    for (const auto& [x, y, colour] : {std::tuple{10, 10, QColor(Qt::red)},
                                       {1490, 990, Qt::blue},
                                       {1490, 10, Qt::white},
                                       {10, 990, Qt::white}}) {
        expectColour(picture.image, x, y, colour, 8);
    }
    QImage copy = picture.image;
    picture.image = QImage();
    EXPECT_TRUE(mappedAt(bits));
    expectColour(copy, 1490, 990, Qt::blue, 8);
    copy = QImage();
    EXPECT_FALSE(mappedAt(bits));

    // Small pictures and other layouts get the rows QImage itself would give them.
    for (const auto& [w, h, format] : {std::tuple{33, 17, QImage::Format_RGB32},
                                       {1501, 1000, QImage::Format_RGB888},
                                       {4099, 1001, QImage::Format_Grayscale8},
                                       {2049, 1024, QImage::Format_ARGB32}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << " format " << int(format));
        QImage made = makeLargeImage(w, h, format);
        const QImage plain(w, h, format);
        ASSERT_EQ(made.size(), QSize(w, h));
        EXPECT_EQ(made.format(), format);
        EXPECT_EQ(made.bytesPerLine(), plain.bytesPerLine());
        made.fill(Qt::white);  // every byte of every row is writable
        expectColour(made, w - 1, h - 1, Qt::white);
    }
    EXPECT_TRUE(makeLargeImage(0, 10, QImage::Format_RGB32).isNull());
}

namespace {

// A CMYK JPEG (as print work flows write them) of noise, which the reader hands to Qt.
QByteArray cmykJpeg(int width, int height) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width) * 4);
    QRandomGenerator random(7);
    while (info.next_scanline < info.image_height) {
        for (JSAMPLE& sample : row)
            sample = JSAMPLE(random.bounded(256));
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray jpeg(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return jpeg;
}

}  // namespace

// A JPEG file is read by the decoder a chunk at a time: what it shows is what the whole file
// held in memory shows, markers included (a picture turned by its orientation keeps its profile);
// a file cut anywhere is refused,
// and a CMYK file, which goes to Qt's reader, is read whole for it.
TEST_F(DecoderTest, JpegFilesReadAsTheyAreDecoded) {
    QImage noise(700, 500, QImage::Format_RGB32);
    QRandomGenerator random(3);
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    QPainter(&noise).fillRect(0, 0, 64, 64, Qt::red);
    const QByteArray adobe = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    const QByteArray jpeg = withIccMarkers(withOrientation(encode(noise, "jpeg", 95), 6), adobe,
                                           int(adobe.size() / 2 + 1));
    ASSERT_GT(jpeg.size(), 4 * 64 * 1024);  // several chunks past the first

    const DecodedPicture inMemory = decodePictureData(jpeg);
    const DecodedPicture fromFile = decodePicture(write("noise.jpg", jpeg));
    ASSERT_EQ(fromFile.error, 0);
    ASSERT_EQ(inMemory.error, 0);
    EXPECT_EQ(fromFile.image.size(), QSize(500, 700));  // turned by its orientation
    EXPECT_TRUE(fromFile.image == inMemory.image);
    EXPECT_FALSE(fromFile.image == decodePictureData(encode(noise, "jpeg", 95))
                                       .image.transformed(QTransform().rotate(90))
                                       .convertToFormat(fromFile.image.format()));

    for (const qsizetype cut :
         {qsizetype(100), qsizetype(64 * 1024 + 7), jpeg.size() / 2, jpeg.size() - 2}) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(decodePicture(write("cut.jpg", jpeg.left(cut))).error, ErrInvalidPicture);
    }

    const QByteArray cmyk = cmykJpeg(300, 300);
    ASSERT_GT(cmyk.size(), 2 * 64 * 1024);
    const DecodedPicture cmykInMemory = decodePictureData(cmyk);
    const DecodedPicture cmykFromFile = decodePicture(write("cmyk.jpg", cmyk));
    ASSERT_EQ(cmykFromFile.error, 0);
    EXPECT_EQ(cmykFromFile.image.size(), QSize(300, 300));
    EXPECT_TRUE(cmykFromFile.image == cmykInMemory.image);
    EXPECT_EQ(decodePicture(write("cmyk-cut.jpg", cmyk.left(cmyk.size() / 2))).error,
              ErrInvalidPicture);
}
