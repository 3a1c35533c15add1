#include "viewer/row_decode.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "test_pictures.h"
#include "viewer/decoder.h"
#include "window/shrink.h"

namespace mofu {
namespace {

class RowDecodeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
};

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

    ASSERT_TRUE(rows.waitFor(INT_MAX));
    ASSERT_TRUE(rows.finished());
    const DecodedPicture last = rows.result();
    ASSERT_EQ(last.error, 0);
    EXPECT_EQ(last.image, whole.image);
    EXPECT_EQ(last.image.colorSpace(), whole.image.colorSpace());
    // The rows were written into the buffer shown from the first frame: no copy was made.
    EXPECT_EQ(last.image.constBits(), early.constBits());
    EXPECT_EQ(shrunkToFit(last.image, QSize(89, 59)), shrunkToFit(whole.image, QSize(89, 59)));
}

// What is not a plain JPEG whose rows are final comes out whole, as decodePicture has it:
// progressive scans, other formats, a file cut short (refused only at its end), a missing file.
TEST_F(RowDecodeTest, OtherFilesComeOutAsTheWholeDecode) {
    const QImage picture = noisyPicture(QSize(300, 500));
    const QByteArray baseline = noisyJpegBytes(picture.size());
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"progressive.jpg", noisyJpegBytes(picture.size(), true)},
        {"picture.png", png},
        {"cut.jpg", baseline.left(baseline.size() * 2 / 3)},
        {"garbage.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(5000, '\x55')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.name, c.bytes);
        const DecodedPicture whole = decodePicture(path);
        RowDecode rows(path);
        rows.waitFor(INT_MAX);
        ASSERT_TRUE(rows.finished());
        const DecodedPicture result = rows.result();
        EXPECT_EQ(result.error, whole.error);
        EXPECT_EQ(result.image, whole.image);
    }
    RowDecode missing(dir.filePath("none.jpg"));
    EXPECT_FALSE(missing.waitFor(1));
    EXPECT_EQ(missing.result().error, ErrFileNotFound);
}

// A picture left before its last row stops its worker at once: stepping through fifty of them
// leaves no thread behind, and each buffer goes with its last holder.
TEST_F(RowDecodeTest, LeavingAPictureStopsItsWorker) {
    const QString path = write("big.jpg", noisyJpegBytes(QSize(2000, 3000)));
    ASSERT_EQ(RowDecode::threadsAlive(), 0);
    for (int i = 0; i < 50; ++i) {
        auto rows = std::make_unique<RowDecode>(path);
        ASSERT_TRUE(rows->waitFor(64));
        EXPECT_LE(RowDecode::threadsAlive(), 1);
        const QImage shown = rows->picture();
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
