#include "viewer/hdr_tone.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QColorTransform>

#include <cmath>
#include <vector>

#include "viewer/colour_profile.h"

using namespace mofu;
using namespace mofu::decode;

namespace {

// One flat picture of 16-bit samples out of `maxValue`.
QImage flat(std::uint16_t r, std::uint16_t g, std::uint16_t b, int maxValue,
            const ColourInfo& colour) {
    std::vector<std::uint16_t> samples;
    for (int i = 0; i < 4; ++i)
        samples.insert(samples.end(), {r, g, b, std::uint16_t(maxValue)});
    return displayImage(Samples<std::uint16_t>{samples.data(), 2, 2, 8, maxValue, false}, colour);
}

// The PQ code value (0…1) of `nits`.
double pqCode(double nits) {
    constexpr double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128;
    constexpr double c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32, c3 = 2392.0 / 4096 * 32;
    const double y = std::pow(nits / 10000, m1);
    return std::pow((c1 + c2 * y) / (1 + c3 * y), m2);
}

}  // namespace

// Every level of 10 and 12 bits lands on the nearest 8-bit level, never one below it.
TEST(HdrToneTest, WideSamplesRoundToTheNearestLevel) {
    for (const int bits : {10, 12, 16}) {
        const unsigned maxValue = (1u << bits) - 1;
        for (unsigned v = 0; v <= maxValue; ++v)
            ASSERT_EQ(roundTo8Bits(v, maxValue), std::lround(v * 255.0 / maxValue))
                << bits << " " << v;
    }
    // Through a whole picture, with the colour space it carries: sRGB needs none.
    const QImage image = flat(600, 1023, 2, 1023, ColourInfo{});
    EXPECT_EQ(image.pixel(1, 1), qRgb(150, 255, 0));
    EXPECT_FALSE(image.colorSpace().isValid());
}

// Coded primaries other than sRGB's travel with the picture and convert as Qt's named space.
TEST(HdrToneTest, CodedSdrColourConvertsLikeTheNamedSpace) {
    const ColourInfo p3 = codedColour(12, 13);  // Display P3, sRGB curve
    QImage image = flat(200 * 4, 100 * 4, 50 * 4, 1020, p3);
    convertToSrgb(image);
    const QColor expected = QColorSpace(QColorSpace::DisplayP3)
                                .transformationToColorSpace(QColorSpace::SRgb)
                                .map(QColor(200, 100, 50));
    const QColor actual = image.pixelColor(0, 0);
    EXPECT_NEAR(actual.red(), expected.red(), 1);
    EXPECT_NEAR(actual.green(), expected.green(), 1);
    EXPECT_NEAR(actual.blue(), expected.blue(), 1);
    // Unknown codes and unspecified ones are sRGB: nothing to convert.
    EXPECT_FALSE(flat(1, 2, 3, 1023, codedColour(2, 2)).colorSpace().isValid());
    EXPECT_FALSE(flat(1, 2, 3, 1023, codedColour(99, 99)).colorSpace().isValid());
}

// The curve leaves light below its knee alone, rises smoothly and steadily and ends at white
// exactly at the peak; nothing above SDR white is left to clip where the peak is known.
TEST(HdrToneTest, ToneCurveKeepsMidtonesAndRollsHighlightsOff) {
    EXPECT_DOUBLE_EQ(toneCurve(0.5, 4.9), 0.5);
    EXPECT_DOUBLE_EQ(toneCurve(0.7, 4.9), 0.7);
    EXPECT_DOUBLE_EQ(toneCurve(4.9, 4.9), 1.0);
    EXPECT_DOUBLE_EQ(toneCurve(9.0, 4.9), 1.0);
    EXPECT_DOUBLE_EQ(toneCurve(1.5, 1.0), 1.0);  // nothing above white: it clips there
    for (const double peak : {1.2, 2.0, 4.9, 49.0}) {
        double previous = 0;
        for (double x = 0.01; x < peak - 0.1; x += 0.01) {
            const double y = toneCurve(x, peak);
            EXPECT_GT(y, previous) << peak << " " << x;
            EXPECT_LT(y, 1.0) << peak << " " << x;
            EXPECT_LE(y - previous, 0.0100001) << "no jump at " << x;  // slope never above 1
            previous = y;
        }
    }
}

// PQ's SDR white (203 cd/m²) shows as white, its mid grey as the SDR mid grey, and HLG's
// reference white (75 %) near white; a highlight above white stays below it, brighter than
// what surrounds it, and the known peak maps to white.
TEST(HdrToneTest, HdrPicturesLookLikeTheirSdrRendition) {
    ColourInfo pq = codedColour(9, 16);
    const auto pqLevel = [&](double nits, double peakNits) {
        pq.peakNits = peakNits;
        const auto code = std::uint16_t(std::lround(pqCode(nits) * 1023));
        return qRed(flat(code, code, code, 1023, pq).pixel(0, 0));
    };
    // sRGB 128 is 21.6 % of white's light.
    const double midGrey = 203 * std::pow((128 / 255.0 + 0.055) / 1.055, 2.4);
    EXPECT_NEAR(pqLevel(203, 203), 255, 1);
    EXPECT_NEAR(pqLevel(midGrey, 203), 128, 2);
    EXPECT_NEAR(pqLevel(midGrey, 1000), 128, 2);  // below the knee, whatever the peak
    EXPECT_NEAR(pqLevel(1000, 1000), 255, 1);
    const int white = pqLevel(203, 1000);
    const int highlight = pqLevel(600, 1000);
    EXPECT_GT(highlight, white);
    EXPECT_LT(highlight, 255);
    EXPECT_GT(white, 220);  // white dims a little to leave room, but is no grey

    // Without metadata the brightest pixel is the peak.
    EXPECT_NEAR(pqLevel(1000, 0), 255, 1);

    const ColourInfo hlg = codedColour(9, 18);
    const auto reference = std::uint16_t(std::lround(0.75 * 1023));
    EXPECT_NEAR(qRed(flat(reference, reference, reference, 1023, hlg).pixel(0, 0)), 240, 15);
    EXPECT_EQ(qRed(flat(0, 0, 0, 1023, hlg).pixel(0, 0)), 0);

    // Hue survives: a saturated BT.2020 red comes out red, not white or orange.
    pq.peakNits = 1000;
    const auto red = std::uint16_t(std::lround(pqCode(600) * 1023));
    const QColor bright = flat(red, 0, 0, 1023, pq).pixelColor(0, 0);
    EXPECT_GT(bright.red(), 200);
    EXPECT_LT(bright.green(), 40);
    EXPECT_LT(bright.blue(), 40);
}
