#include "viewer/row_decode.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QFile>

#include <array>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "picture_files.h"
#include "png_writer.h"
#include "test_pictures.h"
#include "viewer/decoder.h"
#include "window/shrink.h"

namespace mofu {
namespace {

using RowDecodeTest = PictureFilesTest;

// Once the decode is done: the picture (and its overview) a whole decode gives, in the buffer
// `shown` from the first frame.
void expectWholeDecodeIn(RowDecode& rows, const DecodedPicture& whole, const QImage& shown) {
    ASSERT_TRUE(rows.waitFor(INT_MAX));
    ASSERT_TRUE(rows.finished());
    const DecodedPicture last = rows.result();
    ASSERT_EQ(last.error, 0);
    EXPECT_EQ(last.image, whole.image);
    EXPECT_EQ(last.image.colorSpace(), whole.image.colorSpace());
    EXPECT_EQ(last.image.constBits(), shown.constBits());
    EXPECT_EQ(shrunkToFit(last.image, QSize(89, 59)), shrunkToFit(whole.image, QSize(89, 59)));
}

// Once its last row is in, a picture shown row by row is the picture a whole decode gives, and
// so is its overview; while the rows come, those done already are final.
TEST_F(RowDecodeTest, RowsAsTheyComeAreTheWholeDecodesRows) {
    const QString path = write("big.jpg", noisyJpegBytes(QSize(1200, 2400)));
    const DecodedPicture whole = decodePicture(path);
    ASSERT_EQ(whole.error, 0);

    RowDecode rows(path);
    ASSERT_TRUE(rows.waitFor(400));
    const QImage early = rows.picture();
    const int done = rows.rows();
    ASSERT_GE(done, 400);
    ASSERT_EQ(early.size(), whole.image.size());
    ASSERT_EQ(early.format(), whole.image.format());
    for (int y = 0; y < done; ++y)
        ASSERT_EQ(0, memcmp(early.constScanLine(y), whole.image.constScanLine(y),
                            size_t(early.width()) * 3))
            << "row " << y;

    // The rows were written into the buffer shown from the first frame: no copy was made.
    expectWholeDecodeIn(rows, whole, early);
}

// A progressive JPEG is first shown as its first scans give it, the whole frame, coarse; once
// let go, the preview is overwritten in place by the picture a whole decode gives, and its
// overview with it.
TEST_F(RowDecodeTest, ProgressiveJpegPreviewThenTheWholeDecodesPicture) {
    const QString path = write("progressive.jpg", noisyJpegBytes(QSize(1000, 1200), true));
    const DecodedPicture whole = decodePicture(path);
    ASSERT_EQ(whole.error, 0);

    RowDecode rows(path);
    ASSERT_TRUE(rows.waitFor(1));
    ASSERT_TRUE(rows.previewShown());
    EXPECT_FALSE(rows.finished());
    EXPECT_EQ(rows.rows(), 0);  // no row of it is final
    const QImage preview = rows.picture();
    ASSERT_EQ(preview.size(), whole.image.size());
    ASSERT_EQ(preview.format(), whole.image.format());
    // Coarse, not the picture: it differs, but only as a blur does (the first scans carry each
    // block's average colour).
    EXPECT_NE(preview.copy(), whole.image);
    qint64 difference = 0;
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width() * 3; ++x)
            difference += std::abs(preview.constScanLine(y)[x] - whole.image.constScanLine(y)[x]);
    EXPECT_LT(difference / (qint64(preview.width()) * preview.height() * 3), 40);
    // The preview is readable for as long as the worker waits to overwrite it.
    for (int i = 0; i < 500 && !rows.wantsToOverwrite(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(rows.wantsToOverwrite());
    EXPECT_TRUE(rows.previewShown());
    EXPECT_FALSE(rows.finished());

    rows.allowOverwrite();
    EXPECT_FALSE(rows.previewShown());
    expectWholeDecodeIn(rows, whole, preview);
}

// What is neither a sequential JPEG whose rows are final nor a progressive one that can be
// previewed comes out whole, as decodePicture has it: a file cut short (refused only at its
// end, and not previewed), a turned progressive JPEG, garbage, a missing file.

TEST_F(RowDecodeTest, OtherFilesComeOutAsTheWholeDecode) {
    const QImage picture = noisyPicture(QSize(1000, 1100));  // large enough for a preview
    const QByteArray baseline = noisyJpegBytes(picture.size());
    const QByteArray progressive = noisyJpegBytes(picture.size(), true);
    // An Exif block whose orientation (6) turns the picture a quarter, after the start marker.
    static const char exif[] =
        "\xFF\xE1\x00\x22"
        "Exif\0\0"
        "MM\x00\x2A\x00\x00\x00\x08"
        "\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
        "\x00\x00\x00\x00";
    // Its first scan and then the end: the first look is all there is (and no preview).
    const qsizetype secondScan =
        progressive.indexOf("\xFF\xDA", progressive.indexOf("\xFF\xDA") + 2);
    ASSERT_GT(secondScan, 0);
    const QByteArray firstScanOnly = progressive.left(secondScan) + QByteArray("\xFF\xD9", 2);
    const QByteArray turned =
        progressive.left(2) + QByteArray(exif, sizeof exif - 1) + progressive.mid(2);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut.jpg", baseline.left(baseline.size() * 2 / 3)},
        {"cut progressive.jpg", progressive.left(progressive.size() * 2 / 3)},
        {"turned progressive.jpg", turned},
        {"first scan only.jpg", firstScanOnly},
        {"garbage.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(5000, '\x55')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.name, c.bytes);
        const DecodedPicture whole = decodePicture(path);
        RowDecode rows(path);
        rows.waitFor(INT_MAX);
        ASSERT_TRUE(rows.finished());
        EXPECT_FALSE(rows.previewShown());
        const DecodedPicture result = rows.result();
        EXPECT_EQ(result.error, whole.error);
        EXPECT_EQ(result.image, whole.image);
    }
    RowDecode missing(dir.filePath("none.jpg"));
    EXPECT_FALSE(missing.waitFor(1));
    EXPECT_EQ(missing.result().error, ErrFileNotFound);
}

// A picture left before its last row stops its worker at once: stepping through fifty of them
// leaves no thread behind, and each buffer goes with its last holder; so does a picture left
// while its preview is shown (its worker absorbing the later scans, or waiting to overwrite
// the preview, or writing the final rows over it).
TEST_F(RowDecodeTest, LeavingAPictureStopsItsWorker) {
    const QSize big(2000, 3000);
    const QImage smaller = noisyPicture(QSize(1000, 1500));  // PNG takes longer to make
    QByteArray plain;
    {
        QBuffer buffer(&plain);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(smaller.save(&buffer, "PNG"));
    }
    const QString path = write("big.jpg", noisyJpegBytes(big));
    const QString progressive = write("big progressive.jpg", noisyJpegBytes(big, true));
    const QString png = write("big.png", plain);
    const QString adam7 = write("big interlaced.png", pngBytesOf(smaller, true));
    const std::array files{path, progressive, png, adam7};
    ASSERT_EQ(RowDecode::threadsAlive(), 0);
    for (int i = 0; i < 50; ++i) {
        const QString& file = files[size_t(i % 4)];
        SCOPED_TRACE(file.toStdString());
        auto rows = std::make_unique<RowDecode>(file);
        ASSERT_TRUE(rows->waitFor(64));
        EXPECT_LE(RowDecode::threadsAlive(), 1);
        const QImage shown = rows->picture();
        if (i % 8 >= 4) {
            if (rows->previewShown()) rows->allowOverwrite();
            rows->waitFor(200);
        }
        rows.reset();  // the next picture: this one is decoded no further
        EXPECT_EQ(RowDecode::threadsAlive(), 0);
        EXPECT_TRUE(shown.isDetached());  // the decoder let go of the buffer
    }
    // A decode begun for a file that is then not shown is dropped when another is taken.
    RowDecode::begin(path);
    EXPECT_EQ(RowDecode::takeBegun(path + "x"), nullptr);
    EXPECT_EQ(RowDecode::threadsAlive(), 0);
    RowDecode::begin(path);
    auto begun = RowDecode::takeBegun(path);
    ASSERT_NE(begun, nullptr);
    EXPECT_TRUE(begun->waitFor(INT_MAX));
}

}  // namespace
}  // namespace mofu
