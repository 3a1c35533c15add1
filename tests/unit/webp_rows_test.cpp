#include "viewer/webp_rows.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <optional>
#include <vector>

#include "encoders.h"
#include "picture_files.h"
#include "reader_host/reader_host.h"
#include "test_pictures.h"
#include "viewer/decode_formats.h"
#include "viewer/row_decode.h"

namespace mofu {
namespace {

using namespace decode;

// The noisy picture with an alpha channel that changes along the rows.
QImage withAlpha(QSize size) {
    QImage image = noisyPicture(size).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = (line[x] & 0xffffff) | (uint((x + 3 * y) % 256) << 24);
    }
    return image;
}

// The picture written as a PNG and encoded by the WebP tools' own encoder, with `options`.
QByteArray cwebp(const QImage& image, const QStringList& options, const QString& folder) {
    if (QStandardPaths::findExecutable(QStringLiteral("cwebp")).isEmpty())
        ADD_FAILURE() << "cwebp is missing (scripts/setup installs it)";
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return runEncoder(folder, QStringLiteral("cwebp"),
                      options + QStringList{QStringLiteral("-quiet")},
                      {{QStringLiteral("in.png"), png}}, "webp");
}

// What decoding by rows saw: each band's count, and the last row of each band as it stood then.
struct Bands {
    std::vector<int> rows;
    std::vector<QImage> lastRows;
};

std::optional<DecodedPicture> byRows(const QByteArray& data, Bands* bands,
                                     int stopAfter = INT_MAX) {
    WebpRowsOut out;
    out.canvas = [](QSize size, QImage::Format format) { return QImage(size, format); };
    out.rows = [bands, stopAfter](const QImage& picture, int rows) {
        bands->rows.push_back(rows);
        bands->lastRows.push_back(picture.copy(0, rows - 1, picture.width(), 1));
        return int(bands->rows.size()) < stopAfter;
    };
    return decodeWebpRows(data, out);
}

using WebpRowsTest = PictureFilesTest;

// Read by rows, a WebP is the picture Qt's reader gives, whoever wrote it: lossy and lossless,
// with and without alpha. Its rows come in bands, and a band's rows are final when reported.
TEST_F(WebpRowsTest, ByRowsTheFileIsTheWholeReadersPicture) {
    const QSize size(900, 700);
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"lossy, Qt's writer", webpBytesOf(noisyPicture(size), 80)},
        {"lossless, Qt's writer", webpBytesOf(noisyPicture(size), 100)},
        {"lossy with alpha, Qt's writer", webpBytesOf(withAlpha(size), 80)},
        {"lossless with alpha, Qt's writer", webpBytesOf(withAlpha(size), 100)},
        {"lossy, cwebp", cwebp(noisyPicture(size), {"-q", "75"}, dir.path())},
        {"lossy with alpha, four partitions, cwebp",
         cwebp(withAlpha(size), {"-q", "90", "-partition_limit", "50", "-segments", "4"},
               dir.path())},
        {"lossless, cwebp", cwebp(noisyPicture(size), {"-lossless", "-z", "6"}, dir.path())},
        {"lossy, odd size, cwebp", cwebp(noisyPicture({1333, 901}), {"-q", "60"}, dir.path())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(looksLikeWebp(c.data));
        const DecodedPicture whole = decodeWithQt(c.data);
        ASSERT_EQ(whole.error, 0);
        Bands bands;
        const std::optional<DecodedPicture> rows = byRows(c.data, &bands);
        ASSERT_TRUE(rows.has_value());
        ASSERT_EQ(rows->error, 0);
        EXPECT_EQ(rows->image.format(), whole.image.format());
        EXPECT_TRUE(rows->image == whole.image);
        // Bands before the end, each with more rows, each final when it came.
        ASSERT_GE(bands.rows.size(), 2u);
        for (std::size_t i = 0; i < bands.rows.size(); ++i) {
            if (i > 0) {
                EXPECT_GT(bands.rows[i], bands.rows[i - 1]);
            }
            EXPECT_LT(bands.rows[i], whole.image.height());
            const int y = bands.rows[i] - 1;
            EXPECT_TRUE(bands.lastRows[i] == whole.image.copy(0, y, whole.image.width(), 1))
                << "row " << y << " changed after it was reported";
        }
    }
}

// What Qt's reader treats otherwise is left to it; a canvas refused leaves the file unread.
TEST_F(WebpRowsTest, AnimationsProfilesAndOtherFilesAreLeftToTheWholeReader) {
    QImage profiled = noisyPicture({64, 48});
    profiled.setColorSpace(QColorSpace::DisplayP3);
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"an animation", animatedWebpBytes({8, 8}, {Qt::red, Qt::blue}, 50)},
        {"a colour profile", webpBytesOf(profiled, 80)},
        {"a PNG", pictureBytes({8, 8}, Qt::red, "PNG")},
        {"a RIFF header alone", QByteArray("RIFF\x04\0\0\0WEBP", 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bands bands;
        EXPECT_FALSE(byRows(c.data, &bands).has_value());
        EXPECT_TRUE(bands.rows.empty());
    }
    WebpRowsOut noCanvas;
    noCanvas.canvas = [](QSize, QImage::Format) { return QImage(); };
    noCanvas.rows = [](const QImage&, int) { return true; };
    EXPECT_FALSE(decodeWebpRows(webpBytesOf(noisyPicture({64, 48}), 80), noCanvas).has_value());
}

// A file cut short or corrupt is as invalid by rows as whole, and a stop ends the decoding.
TEST_F(WebpRowsTest, CutShortCorruptOrStoppedIsAnInvalidPicture) {
    const QByteArray lossy = webpBytesOf(noisyPicture({640, 480}), 80);
    const QByteArray lossless = webpBytesOf(noisyPicture({640, 480}), 100);
    QByteArray corrupt = lossless;
    for (qsizetype i = corrupt.size() / 3; i < corrupt.size(); i += 7)
        corrupt[i] = char(~corrupt[i]);
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"lossy, half its bytes", lossy.left(lossy.size() / 2)},
        {"lossless, half its bytes", lossless.left(lossless.size() / 2)},
        {"lossless, its bits scrambled", corrupt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeWithQt(c.data).error, ErrInvalidPicture);
        Bands bands;
        const std::optional<DecodedPicture> rows = byRows(c.data, &bands);
        // The container may already tell it is cut short, and leave it to the whole reader.
        if (rows) {
            EXPECT_EQ(rows->error, ErrInvalidPicture);
        }
    }
    Bands bands;
    const std::optional<DecodedPicture> stopped = byRows(lossy, &bands, 1);
    ASSERT_TRUE(stopped.has_value());
    EXPECT_EQ(stopped->error, ErrInvalidPicture);
    EXPECT_EQ(bands.rows.size(), 1u);
}

// ---- through the reader helper, as the picture on show --------------------------------------

// A large WebP on show comes by rows from the helper, into the buffer shown from the first
// frame, and ends as the picture a whole decode gives.
TEST_F(WebpRowsTest, ThePictureOnShowComesByRowsFromTheHelper) {
    const QString path = write("big.webp", webpBytesOf(noisyPicture({1600, 1200}), 85));
    const DecodedPicture whole = decodePicture(path);
    ASSERT_EQ(whole.error, 0);

    RowDecode rows(path);
    ASSERT_TRUE(rows.waitFor(1));
    const QImage early = rows.picture();
    ASSERT_FALSE(early.isNull());  // a picture decoded whole would be there only at its end
    ASSERT_TRUE(rows.waitFor(INT_MAX));
    const DecodedPicture last = rows.result();
    ASSERT_EQ(last.error, 0);
    EXPECT_TRUE(last.image == whole.image);
    EXPECT_EQ(last.image.constBits(), early.constBits());
}

// A picture left before its end stops the helper's decoding: the rows below are never written,
// the helper lives on and reads the next picture, and no decoding thread is left behind.
TEST_F(WebpRowsTest, APictureLeftMidwayStopsTheHelperWithoutEndingIt) {
    const QString path =
        write("big.webp", cwebp(noisyPicture({2400, 2000}), {"-lossless", "-z", "0"}, dir.path()));
    const QString next = write("next.webp", webpBytesOf(noisyPicture({300, 200}), 80));
    reader_host::ReaderHost& host = reader_host::ReaderHost::shared();
    host.setLimits(reader_host::Limits());  // a new helper, whose buffers are fresh and blank
    ASSERT_EQ(decodePicture(next).error, 0);
    const pid_t helper = host.helperPid();
    ASSERT_NE(helper, 0);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QImage seen;  // keeps the buffer mapped after the picture is refused
    bool animated = false;
    const DecodedPicture stopped =
        host.decodeFile(file.handle(), &animated, [&seen](const QImage& picture, int) {
            seen = picture;
            return false;
        });
    EXPECT_EQ(stopped.error, ErrInvalidPicture);
    ASSERT_FALSE(seen.isNull());
    const QImage lastRow = seen.copy(0, seen.height() - 1, seen.width(), 1);
    EXPECT_TRUE(std::all_of(lastRow.constBits(), lastRow.constBits() + lastRow.sizeInBytes(),
                            [](uchar b) { return b == 0; }));
    seen = QImage();
    EXPECT_EQ(decodePicture(next).error, 0);
    EXPECT_EQ(host.helperPid(), helper);

    for (int round = 0; round < 3; ++round) {
        auto rows = std::make_unique<RowDecode>(path);
        ASSERT_TRUE(rows->waitFor(1));
        EXPECT_FALSE(rows->finished()) << "round " << round;
        rows.reset();
        EXPECT_EQ(RowDecode::threadsAlive(), 0);
        EXPECT_EQ(decodePicture(next).error, 0);
        EXPECT_EQ(host.helperPid(), helper);
    }
}

}  // namespace
}  // namespace mofu
