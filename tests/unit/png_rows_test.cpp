// PNG shown row by row: every kind of PNG comes out as the whole decode (Qt's reader) has it,
// an interlaced one after a preview of its first pass, and a damaged one as that decode judges it.

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QDirIterator>
#include <QFile>
#include <QThread>

#include <png.h>

#include "picture_files.h"
#include "png_writer.h"
#include "viewer/colour_profile.h"
#include "viewer/decode_formats.h"
#include "viewer/decoder.h"
#include "viewer/png_rows.h"
#include "viewer/row_decode.h"

namespace mofu {
namespace {

// What a watcher of the reader sees (a preview, of any size, and a copy of it) and the picture
// it ends with, its colours converted as the loader converts them.
struct Seen {
    bool preview = false;
    QImage previewImage;
    int rows = 0;  // reported final (none for a file read whole)
    DecodedPicture result;
};

Seen decodeWatched(const QByteArray& data) {
    Seen seen;
    RowWatcher watcher;
    watcher.rows = [&seen](const QImage& image, int rows) {
        EXPECT_TRUE(rows > seen.rows && rows <= image.height());
        seen.rows = rows;
        return true;
    };
    watcher.preview = [&seen](const QImage& image) {
        seen.preview = true;
        seen.previewImage = image.copy();
        return true;
    };
    watcher.overwrite = [] { return true; };
    watcher.previewFrom = 0;
    seen.result = decode::decodePng(data, watcher);
    decode::convertToSrgb(seen.result.image);
    return seen;
}

void expectSameAsWhole(const Seen& seen, const DecodedPicture& whole) {
    ASSERT_EQ(seen.result.error, whole.error);
    const QImage& a = seen.result.image;
    const QImage& b = whole.image;
    ASSERT_EQ(a.isNull(), b.isNull());
    if (a.isNull()) return;
    ASSERT_EQ(a.format(), b.format());
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a.colorTable(), b.colorTable());
    EXPECT_EQ(a.colorSpace(), b.colorSpace());
    EXPECT_EQ(a.dotsPerMeterX(), b.dotsPerMeterX());
    EXPECT_EQ(a.offset(), b.offset());
    // Below a byte a pixel, the bits that pad a row are no pixel's: Qt compares the pixels.
    if (a.depth() < 8) {
        EXPECT_TRUE(a == b);
        return;
    }
    const qsizetype used = qsizetype(a.width()) * a.depth() / 8;
    for (int y = 0; y < a.height(); ++y)
        ASSERT_EQ(0, memcmp(a.constScanLine(y), b.constScanLine(y), size_t(used))) << "row " << y;
}

// The preview of an interlaced picture is its first pass: each 8 x 8 block is the colour of
// its top left pixel, which is final already.
void expectFirstPassPreview(const QImage& preview, const QImage& final) {
    ASSERT_EQ(preview.size(), final.size());
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x) {
            const QRgb block = final.pixel(x & ~7, y & ~7);
            ASSERT_EQ(preview.pixel(x, y), block) << x << "," << y;
        }
}

using PngRowsTest = PictureFilesTest;

TEST_F(PngRowsTest, EveryKindIsTheWholeDecodesPicture) {
    constexpr int G = PNG_COLOR_TYPE_GRAY, RGB = PNG_COLOR_TYPE_RGB, P = PNG_COLOR_TYPE_PALETTE,
                  GA = PNG_COLOR_TYPE_GRAY_ALPHA, RGBA = PNG_COLOR_TYPE_RGBA;
    const PngKind kinds[] = {
        {"grey 1", G, 1},
        {"grey 2", G, 2},
        {"grey 4", G, 4},
        {"grey 8", G, 8},
        {"grey 16", G, 16},
        {"grey 1 tRNS", G, 1, false, true},
        {"grey 4 tRNS", G, 4, false, true},
        {"grey 8 tRNS", G, 8, false, true},
        {"grey 16 tRNS", G, 16, false, true},
        {"RGB 8", RGB, 8},
        {"RGB 16", RGB, 16},
        {"RGB 8 tRNS", RGB, 8, false, true},
        {"palette 1", P, 1},
        {"palette 2", P, 2},
        {"palette 4", P, 4},
        {"palette 8", P, 8},
        {"palette 1 tRNS", P, 1, false, true},
        {"palette 8 tRNS", P, 8, false, true},
        {"palette 8, indices beyond its 100 entries", P, 8, false, false, 100},
        {"grey+alpha 8", GA, 8},
        {"grey+alpha 16", GA, 16},
        {"RGBA 8", RGBA, 8},
        {"RGBA 16", RGBA, 16},
        {"RGB 8 sRGB", RGB, 8, false, false, 0, "sRGB"},
        {"RGB 8 gAMA", RGB, 8, false, false, 0, "gAMA"},
        {"RGB 8 gAMA+cHRM", RGB, 8, false, false, 0, "gAMA+cHRM"},
        {"RGBA 8 iCCP", RGBA, 8, false, false, 0, "iCCP"},
    };
    for (PngKind kind : kinds) {
        for (const bool interlaced : {false, true}) {
            kind.interlaced = interlaced;
            for (const QSize size : {QSize(61, 37), QSize(1, 1), QSize(9, 2)}) {
                SCOPED_TRACE(std::string(kind.name) + (interlaced ? " Adam7 " : " ") +
                             std::to_string(size.width()) + "x" + std::to_string(size.height()));
                const QByteArray bytes = pngBytes(kind, size);
                ASSERT_FALSE(bytes.isEmpty());
                const DecodedPicture whole = decodePictureData(bytes);
                ASSERT_EQ(whole.error, 0);
                const Seen seen = decodeWatched(bytes);
                expectSameAsWhole(seen, whole);
                // A profile or a gamma is converted after the last row: read whole, no preview.
                const bool converted = QByteArray(kind.colourChunk).startsWith("gAMA") ||
                                       QByteArray(kind.colourChunk) == "iCCP";
                EXPECT_EQ(seen.preview, interlaced && !converted);
                EXPECT_EQ(seen.rows, converted ? 0 : size.height());
                if (seen.preview) expectFirstPassPreview(seen.previewImage, whole.image);
            }
        }
    }
}

// 16-bit RGB with a transparent colour: Qt's reader writes three samples a pixel into a picture
// of four and leaves the rest of each row as the memory was. Such a file is read by libpng
// here, whole or by rows alike: the transparent colour (the first pixel's) is the alpha channel.
TEST_F(PngRowsTest, SixteenBitRgbWithATransparentColourHasItAsAlpha) {
    for (const bool interlaced : {false, true}) {
        const QSize size(40, 30);
        const QByteArray png =
            pngBytes({"RGB 16 tRNS", PNG_COLOR_TYPE_RGB, 16, interlaced, true}, size);
        const QByteArray opaque =
            pngBytes({"RGB 16", PNG_COLOR_TYPE_RGB, 16, interlaced, false}, size);
        const DecodedPicture whole = decodePictureData(png);
        const DecodedPicture plain = decodePictureData(opaque);
        ASSERT_EQ(whole.error, ErrNone);
        ASSERT_EQ(plain.error, ErrNone);
        ASSERT_EQ(whole.image.format(), QImage::Format_RGBA64);
        EXPECT_TRUE(decodePictureData(png).image == whole.image);  // the same every time

        const QRgba64 key = plain.image.pixelColor(0, 0).rgba64();
        int transparent = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgba64 want = plain.image.pixelColor(x, y).rgba64();
                const QRgba64 got = whole.image.pixelColor(x, y).rgba64();
                const bool isKey = want.red() == key.red() && want.green() == key.green() &&
                                   want.blue() == key.blue();
                transparent += isKey;
                EXPECT_EQ(got.alpha(), isKey ? 0 : 65535) << x << "," << y;
                EXPECT_EQ(got.red(), want.red()) << x << "," << y;
                EXPECT_EQ(got.green(), want.green()) << x << "," << y;
                EXPECT_EQ(got.blue(), want.blue()) << x << "," << y;
            }
        }
        EXPECT_GE(transparent, 1);

        RowDecode rows(write("rgb16.png", png));
        EXPECT_TRUE(rows.waitFor(size.height()));
        while (!rows.finished())
            QThread::msleep(1);
        EXPECT_TRUE(rows.result().image == whole.image);
    }
}

// While the rows of a plain PNG come, those done already are final, written into the buffer
// that becomes the picture.
TEST_F(PngRowsTest, RowsAsTheyComeAreFinal) {
    const QString path =
        write("tall.png", pngBytes({"RGBA 8", PNG_COLOR_TYPE_RGBA, 8}, {500, 1600}));
    const DecodedPicture whole = decodePicture(path);
    ASSERT_EQ(whole.error, 0);
    RowDecode rows(path);
    ASSERT_TRUE(rows.waitFor(200));
    EXPECT_FALSE(rows.previewShown());
    const QImage early = rows.picture();
    const int done = rows.rows();
    ASSERT_GE(done, 200);
    for (int y = 0; y < done; ++y)
        ASSERT_EQ(0, memcmp(early.constScanLine(y), whole.image.constScanLine(y),
                            size_t(early.bytesPerLine())))
            << "row " << y;
    ASSERT_TRUE(rows.waitFor(INT_MAX));
    EXPECT_EQ(rows.result().image, whole.image);
    EXPECT_EQ(rows.result().image.constBits(), early.constBits());
}

// CRC-32 of PNG chunks, to damage a chunk's data without its CRC giving it away.
quint32 crc32(const char* data, qsizetype size) {
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i) {
        c ^= uchar(data[i]);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// The first IDAT chunk's data: where it starts and how long it is.
std::pair<qsizetype, qsizetype> firstIdat(const QByteArray& png) {
    const qsizetype at = png.indexOf("IDAT");
    const auto* p = reinterpret_cast<const uchar*>(png.constData()) + at - 4;
    return {at + 4, qsizetype((p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3])};
}

// A file cut short or damaged is judged as the whole decode judges it (broken, or read alike).
TEST_F(PngRowsTest, DamagedFilesAreJudgedAsTheWholeDecodeJudgesThem) {
    for (const bool interlaced : {false, true}) {
        const QByteArray good =
            pngBytes({"RGB 8", PNG_COLOR_TYPE_RGB, 8, interlaced}, QSize(300, 200));
        const auto [idat, idatLength] = firstIdat(good);
        ASSERT_GT(idatLength, 100);
        QByteArray badCrc = good;
        badCrc[idat + idatLength / 2] = char(badCrc[idat + idatLength / 2] ^ 0x5A);
        QByteArray badData = badCrc;  // the CRC made right: the deflate stream itself is wrong
        const quint32 crc = crc32(badData.constData() + idat - 4, idatLength + 4);
        for (int i = 0; i < 4; ++i)
            badData[idat + idatLength + i] = char(crc >> (24 - 8 * i));
        QByteArray badZlibHeader = good;
        badZlibHeader[idat] = '\x00';
        const struct {
            const char* name;
            QByteArray bytes;
        } cases[] = {
            {"cut in the header", good.left(30)},
            {"cut at a tenth", good.left(good.size() / 10)},
            {"cut in the middle", good.left(good.size() / 2)},
            {"cut before the end chunk", good.left(good.size() - 12)},
            {"last CRC missing", good.left(good.size() - 4)},
            {"last CRC byte missing", good.left(good.size() - 1)},
            {"pixel data with a wrong CRC", badCrc},
            {"pixel data damaged, its CRC right", badData},
            {"a wrong deflate header", badZlibHeader},
            {"trailing bytes", good + QByteArray(100, '\x07')},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (interlaced ? ", Adam7" : ""));
            // Judged against Qt's reader itself, which reads a file whose chunks do not fit
            // until its data runs out.
            DecodedPicture qt = decode::decodeWithQt(c.bytes, -1, "png");
            decode::convertToSrgb(qt.image);
            expectSameAsWhole(decodeWatched(c.bytes), qt);
            EXPECT_EQ(decodePictureData(c.bytes).error, qt.error);
        }
    }
}

// A chunk that claims more bytes than the file holds (here 1.9 GB, after the pixels) makes the
// file invalid at once, as Qt's reader finds it once the data runs out (after setting aside and
// clearing the 1.9 GB): on show, and read whole.
TEST_F(PngRowsTest, AChunkClaimingMoreThanTheFileIsInvalid) {
    QByteArray png = pngBytes({"RGB 8", PNG_COLOR_TYPE_RGB, 8}, QSize(30, 20));
    png.insert(png.size() - 12, QByteArray("\x74\x00\x00\x25tEXtkey\0value", 16));
    EXPECT_FALSE(decode::pngChunksFit(png));
    EXPECT_EQ(decodeWatched(png).result.error, ErrInvalidPicture);
    EXPECT_EQ(decodePictureData(png).error, ErrInvalidPicture);
}

// Pictures other programs wrote: the icons and pictures of the installed packages (each tenth,
// so the test stays short), among them libpng's own interlaced test picture, and a few of them
// written again interlaced.
TEST_F(PngRowsTest, InstalledPicturesAreTheWholeDecodesPictures) {
    QStringList files;
    for (const char* folder : {"/usr/share/icons", "/usr/share/pixmaps", "/usr/share/doc"}) {
        QDirIterator it(folder, {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    if (files.isEmpty()) GTEST_SKIP() << "no PNG files installed";
    files.sort();
    int compared = 0;
    int interlacedSeen = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const bool known = files[i].endsWith("libpng-dev/examples/pngtest.png");
        if (i % 10 != 0 && !known) continue;
        SCOPED_TRACE(files[i].toStdString());
        QFile file(files[i]);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = file.readAll();
        const DecodedPicture whole = decodePicture(files[i]);
        const Seen seen = decodeWatched(bytes);
        expectSameAsWhole(seen, whole);
        ++compared;
        if (seen.preview) {
            ++interlacedSeen;
            expectFirstPassPreview(seen.previewImage, whole.image);
        }
        if (whole.error == 0 && compared % 25 == 0) {
            const QByteArray again = pngBytesOf(whole.image, true);
            const Seen seenAgain = decodeWatched(again);
            expectSameAsWhole(seenAgain, decodePictureData(again));
            EXPECT_TRUE(seenAgain.preview);
        }
    }
    EXPECT_GT(compared, 0);
    if (QFile::exists("/usr/share/doc/libpng-dev/examples/pngtest.png")) {
        EXPECT_GE(interlacedSeen, 1);
    }
}

}  // namespace
}  // namespace mofu
