#include "window/shrink.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <utility>

using namespace mofu;

namespace {

QImage noise(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    return image;
}

int worstDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            worst = std::max({worst, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                              std::abs(p.blue() - q.blue())});
        }
    }
    return worst;
}

}  // namespace

// A three-byte picture fits a box as its four-byte copy does under Qt's smooth scaling (both
// average the area each box pixel covers), whole and fractional ratios alike, noise included;
// a box as large as the picture or larger is Qt's own scaling.
TEST(ShrinkTest, ThreeBytePicturesFitLikeFourByteOnes) {
    for (const auto& [picture, box] :
         {std::pair{QSize(600, 400), QSize(192, 108)},
          {QSize(300, 200), QSize(100, 50)},
          {QSize(301, 203), QSize(140, 90)},
          {QSize(2000, 1000), QSize(100, 60)},
          {QSize(64, 48), QSize(64, 48)},
          {QSize(50, 40), QSize(120, 90)},
          {QSize(1, 500), QSize(1, 7)},
          {QSize(1500, 800), QSize(400, 300)}}) {  // large enough to be shared by two threads
        SCOPED_TRACE(testing::Message() << picture.width() << "x" << picture.height() << " in "
                                        << box.width() << "x" << box.height());
        const QImage source = noise(picture);
        const QImage ours = shrunkToFit(source.convertToFormat(QImage::Format_RGB888), box);
        const QImage qts = shrunkToFit(source, box);
        ASSERT_EQ(ours.size(), box);
        ASSERT_EQ(qts.size(), box);
        EXPECT_LE(worstDifference(ours, qts), 3);
    }
}

// The weights of every box pixel add up to the whole: a flat colour comes out exactly.
TEST(ShrinkTest, FlatColourStaysExact) {
    QImage flat(997, 601, QImage::Format_RGB888);
    flat.fill(QColor(255, 1, 128));
    const QImage out = areaAverage(flat, QSize(333, 77));
    ASSERT_EQ(out.format(), QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            ASSERT_EQ(out.pixel(x, y), qRgb(255, 1, 128)) << x << "," << y;
}
