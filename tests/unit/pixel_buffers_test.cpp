// The helper's pixel buffers written again once their picture is dropped: the new picture's
// pixels, never a held picture's, and no more kept than both sides agree on.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "reader_host/protocol.h"
#include "reader_host/reader_host.h"
#include "test_pictures.h"
#include "viewer/decoder.h"

using namespace mofu;
using namespace mofu::reader_host;

namespace {

// How many mappings of pixel buffers process `pid` ("self" for this one) holds.
int pixelMappings(const QString& pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly)) return -1;
    return int(maps.readAll().count("memfd:mofu-pixels"));
}

QRgb firstPixel(const QImage& image) {
    return image.pixel(0, 0) | 0xff000000;
}

class PixelBuffersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A helper of its own, so that no other test's pictures hold buffers.
        ReaderHost::shared().setLimits(Limits());
    }
};

TEST_F(PixelBuffersTest, ADroppedPicturesBufferCarriesTheNextPictureAndAHeldOneIsLeftAlone) {
    const QSize size(300, 200);
    QImage red = decodePictureData(pictureBytes(size, Qt::red, "TIFF")).image;
    ASSERT_EQ(firstPixel(red), qRgb(255, 0, 0));
    const uchar* redMemory = red.constBits();

    // Held: the next picture goes elsewhere, and the held one keeps its pixels.
    QImage green = decodePictureData(pictureBytes(size, Qt::green, "TIFF")).image;
    ASSERT_EQ(firstPixel(green), qRgb(0, 255, 0));
    const uchar* greenMemory = green.constBits();
    EXPECT_NE(green.constBits(), redMemory);
    EXPECT_EQ(firstPixel(red), qRgb(255, 0, 0));
    EXPECT_EQ(red.pixel(size.width() - 1, size.height() - 1) | 0xff000000, qRgb(255, 0, 0));

    // Dropped: its buffer, still mapped here, carries the next picture of its size.
    red = QImage();
    const QImage blue = decodePictureData(pictureBytes(size, Qt::blue, "TIFF")).image;
    EXPECT_EQ(blue.constBits(), redMemory);
    EXPECT_EQ(firstPixel(blue), qRgb(0, 0, 255));
    EXPECT_EQ(blue.pixel(size.width() - 1, size.height() - 1) | 0xff000000, qRgb(0, 0, 255));
    EXPECT_EQ(firstPixel(green), qRgb(0, 255, 0));

    // A smaller picture that would leave most of a free buffer unused gets one of its own.
    green = QImage();
    const QImage small = decodePictureData(pictureBytes({30, 20}, Qt::red, "TIFF")).image;
    EXPECT_EQ(firstPixel(small), qRgb(255, 0, 0));
    EXPECT_NE(small.constBits(), greenMemory);
}

TEST_F(PixelBuffersTest, BothSidesKeepNoMoreThanTheAgreedDroppedBuffers) {
    for (int i = 0; i < 10; ++i) {
        const QImage image =
            decodePictureData(pictureBytes({100 + 40 * i, 100}, Qt::red, "TIFF")).image;
        ASSERT_EQ(image.width(), 100 + 40 * i);
    }
    ReaderHost& host = ReaderHost::shared();
    // The last drop is handed back with the next request.
    ASSERT_EQ(decodePictureData(pictureBytes({8, 8}, Qt::red, "TIFF")).error, 0);
    EXPECT_LE(pixelMappings(QStringLiteral("self")), int(kKeptFreeBuffers));
    // The helper has not yet heard that the last one was dropped.
    EXPECT_LE(pixelMappings(QString::number(host.helperPid())), int(kKeptFreeBuffers) + 1);
    EXPECT_GE(pixelMappings(QStringLiteral("self")), 1);
}

TEST_F(PixelBuffersTest, APictureOutlivesItsHelper) {
    const QSize size(64, 48);
    QImage held = decodePictureData(pictureBytes(size, Qt::red, "TIFF")).image;
    ReaderHost::shared().setLimits(Limits());  // that helper ends, a new one starts
    const QImage next = decodePictureData(pictureBytes(size, Qt::blue, "TIFF")).image;
    EXPECT_EQ(firstPixel(next), qRgb(0, 0, 255));
    EXPECT_EQ(firstPixel(held), qRgb(255, 0, 0));
    held = QImage();  // unmapped, not handed to a helper that never knew it
    const QImage after = decodePictureData(pictureBytes(size, Qt::green, "TIFF")).image;
    EXPECT_EQ(firstPixel(after), qRgb(0, 255, 0));
    EXPECT_EQ(firstPixel(next), qRgb(0, 0, 255));
}

TEST_F(PixelBuffersTest, TwoHelpersAtOnceEachWriteAgainOnlyTheirOwnBuffers) {
    // Both helpers number their buffers from one: a buffer dropped from one must never be
    // handed to the other, which would write over a picture still held.
    ReaderHost& ahead = ReaderHost::ahead();
    ahead.setLimits(Limits());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto file = [&](const QString& name, Qt::GlobalColor colour) {
        const QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(pictureBytes({64, 48}, colour, "TIFF"));
        return path;
    };
    const QString green = file("green.tif", Qt::green), yellow = file("yellow.tif", Qt::yellow);

    const QImage held = decodePictureData(pictureBytes({64, 48}, Qt::red, "TIFF")).image;
    QImage ahead1 = decodePicture(green, {}, &ahead).image;
    ASSERT_EQ(firstPixel(ahead1), qRgb(0, 255, 0));
    const uchar* aheadMemory = ahead1.constBits();
    EXPECT_NE(ahead.helperPid(), ReaderHost::shared().helperPid());
    ahead1 = QImage();

    const QImage blue = decodePictureData(pictureBytes({64, 48}, Qt::blue, "TIFF")).image;
    EXPECT_EQ(firstPixel(blue), qRgb(0, 0, 255));
    EXPECT_EQ(firstPixel(held), qRgb(255, 0, 0));
    EXPECT_NE(blue.constBits(), aheadMemory);
    // The helper the dropped buffer came from writes it again.
    const QImage ahead2 = decodePicture(yellow, {}, &ahead).image;
    EXPECT_EQ(ahead2.constBits(), aheadMemory);
    EXPECT_EQ(firstPixel(ahead2), qRgb(255, 255, 0));
    EXPECT_EQ(firstPixel(held), qRgb(255, 0, 0));
    EXPECT_EQ(firstPixel(blue), qRgb(0, 0, 255));
}

}  // namespace
