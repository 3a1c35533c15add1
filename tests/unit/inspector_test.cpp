#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "viewer/inspector.h"
#include "viewer/viewport.h"

using namespace mofu;

namespace {
constexpr CoordUnit Px = CoordUnit::Pixels;
constexpr CoordUnit Cm = CoordUnit::Centimetres;
}  // namespace

TEST(Inspector, Centimetres) {
    const struct {
        int pixels;
        int cm;
    } cases[] = {
        {0, 0},
        {5, 0},
        {47, 0},
        {48, 1},
        {94, 1},
        {95, 2},
        // Exact multiples of 47.4 must not fall one short.
        {474, 10},
        {473, 9},
        {948, 20},
        {4740, 100},
        {640, 13},
        {480, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pixelsToCentimetres(c.pixels), c.cm) << c.pixels;
}

TEST(Inspector, CoordinateTexts) {
    const struct {
        QString actual;
        QString expected;
    } cases[] = {
        {pointerText({0, 0}, Px), "0,0"},
        {pointerText({0, 0}, Cm), "0,0cm"},
        {pointerText({12, 34}, Px), "12,34"},
        {pointerText({47, 48}, Cm), "0,1cm"},
        {pointerText({1234, 5}, Px), "1234,5"},  // no thousands separator, no blanks
        {pointerText({-1, 5}, Px), "-1,5"},      // a place just outside the picture
        {pointerText({-1, 5}, Cm), "-1,0cm"},
        {pictureSizeText({2147483647, 1000000}, Px), "2147483647*1000000"},
        {pictureSizeText({640, 480}, Px), "640*480"},
        {pictureSizeText({640, 480}, Cm), "13*10cm"},
        {pictureSizeText({1, 1}, Cm), "0*0cm"},
        {noPictureText(Px), "---,---"},
        {noPictureText(Cm), "--,--cm"},
        {unitChangedText(Px), "Pixel"},
        {unitChangedText(Cm), "cm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(Inspector, UnitTag) {
    EXPECT_EQ(coordUnitFromTag("cm"), Cm);
    EXPECT_EQ(coordUnitFromTag("Px"), Px);
    EXPECT_EQ(coordUnitFromTag("CM"), Px);  // the tag is exact; anything else is pixels
    EXPECT_EQ(coordUnitFromTag(""), Px);
}

TEST(Inspector, ColourTexts) {
    const struct {
        QRgb colour;
        QString expected;
    } cases[] = {
        {qRgb(255, 0, 0), " 255, 0, 0"},
        {qRgb(255, 255, 255), " 255, 255, 255"},
        {qRgb(0, 0, 0), " 0, 0, 0"},
        {qRgb(1, 22, 203), " 1, 22, 203"},  // red, green, blue in that order
    };
    for (const auto& c : cases)
        EXPECT_EQ(colourText(c.colour), c.expected);
    EXPECT_EQ(noColourText(), "---,---,---");
}

TEST(Inspector, SeeThroughPixelsAsShown) {
    const QRgb white = qRgb(255, 255, 255);
    const struct {
        QColor colour;
        QRgb expected;
    } cases[] = {
        {QColor(10, 20, 30), qRgb(10, 20, 30)},
        {QColor(10, 20, 30, 0), white},
        {QColor(0, 0, 0, 128), qRgb(127, 127, 127)},
        {QColor(255, 0, 0, 51), qRgb(255, 204, 204)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(onBackground(c.colour, white), c.expected);

    QImage image(2, 1, QImage::Format_ARGB32_Premultiplied);
    image.setPixelColor(0, 0, QColor(0, 0, 255, 0));
    image.setPixelColor(1, 0, QColor(0, 0, 255));
    EXPECT_EQ(shownPixel(image, {0, 0}, white), white);
    EXPECT_EQ(shownPixel(image, {1, 0}, white), qRgb(0, 0, 255));
}

TEST(Inspector, BarLengths) {
    const struct {
        int component;
        double length;
        int width;
    } cases[] = {
        {0, 0.0, 0},     {1, 0.35546875, 0}, {2, 0.7109375, 1},
        {128, 45.5, 46}, {255, 90.6445, 91}, {256, 91.0, 91},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(barLength(c.component), c.length, 0.001) << c.component;
        EXPECT_EQ(barWidth(c.component), c.width) << c.component;
    }
}

TEST(Inspector, MagnifiedPixel) {
    const struct {
        int pointer, index, box, zoom, expected;
    } cases[] = {
        // Zoom 1: the surroundings at their own size, the pointer's pixel in the middle.
        {30, 45, 91, 1, 30},
        {30, 44, 91, 1, 29},
        {30, 46, 91, 1, 31},
        {30, 0, 91, 1, -15},
        {30, 90, 91, 1, 75},
        {0, 44, 90, 1, 0},  // an even box: the pixel left of the middle line
        {0, 45, 90, 1, 1},
        {0, 43, 90, 1, -1},
        // Zoom 5: the pointer's pixel fills box pixels 43 to 47, 18.2 pixels are seen.
        {30, 43, 91, 5, 30},
        {30, 47, 91, 5, 30},
        {30, 42, 91, 5, 29},
        {30, 48, 91, 5, 31},
        {30, 0, 91, 5, 21},
        {30, 90, 91, 5, 39},
        // Zoom 3: box pixels 44 to 46; the edges 13 and a half pixels out on an 81 box.
        {7, 45, 91, 3, 7},
        {7, 44, 91, 3, 7},
        {7, 46, 91, 3, 7},
        {7, 43, 91, 3, 6},
        {7, 47, 91, 3, 8},
        {7, 0, 81, 3, -6},
        {7, 80, 81, 3, 20},
    };
    for (const auto& c : cases)
        EXPECT_EQ(magnifiedPixel(c.pointer, c.index, c.box, c.zoom), c.expected)
            << c.pointer << " " << c.index << " " << c.box << " " << c.zoom;
}

TEST(Inspector, MagnifiedPixelsEnlargeEvenly) {
    // Every picture pixel inside the box takes exactly `zoom` box pixels, and the pointer's
    // pixel is never off the middle by more than half a box pixel.
    for (int zoom = 1; zoom <= 5; ++zoom) {
        for (int box : {81, 90, 91}) {
            std::map<int, int> widths;
            for (int i = 0; i < box; ++i)
                ++widths[magnifiedPixel(100, i, box, zoom)];
            widths.erase(widths.begin()->first);  // the edges may be cut
            widths.erase(widths.rbegin()->first);
            for (const auto& [pixel, width] : widths)
                EXPECT_EQ(width, zoom) << zoom << " " << box;
            int first = box, last = -1;
            for (int i = 0; i < box; ++i) {
                if (magnifiedPixel(100, i, box, zoom) != 100) continue;
                first = std::min(first, i);
                last = std::max(last, i);
            }
            EXPECT_NEAR((first + last + 1) / 2.0, box / 2.0, 0.5) << zoom << " " << box;
        }
    }
}

TEST(Viewport, PlacementAfterDrag) {
    const QSize picture(100, 100);
    const QSize viewport(321, 261);
    const struct {
        const char* name;
        QPoint position;
        QPoint expected;
        bool putBack;
    } cases[] = {
        {"inside", {5, 7}, {5, 7}, false},
        {"left -90", {-90, 7}, {0, 7}, true},
        {"left -89", {-89, 7}, {-89, 7}, false},
        {"top -90", {7, -90}, {7, 0}, true},
        {"top -89", {7, -89}, {7, -89}, false},
        {"left 10 from the right", {311, 7}, {0, 7}, true},
        {"left 11 from the right", {310, 7}, {310, 7}, false},
        {"top 10 from the bottom", {7, 251}, {7, 0}, true},
        {"top 11 from the bottom", {7, 250}, {7, 250}, false},
        {"both axes", {-200, 400}, {0, 0}, true},
        {"far right, far up", {500, -95}, {0, 0}, true},
    };
    for (const auto& c : cases) {
        const Placement p = placementAfterDrag(c.position, picture, viewport);
        EXPECT_EQ(p.position, c.expected) << c.name;
        EXPECT_EQ(p.putBack, c.putBack) << c.name;
    }
}

TEST(Viewport, PlacementOfATinyPicture) {
    // A picture of 10 pixels or less is out on the left even at 0 (0 <= 10 - 4): a click on it
    // where it lies must not report a put-back, but a real move out still goes back.
    const QSize tiny(4, 4);
    const QSize viewport(321, 261);
    const Placement resting = placementAfterDrag({0, 0}, tiny, viewport);
    EXPECT_EQ(resting.position, QPoint(0, 0));
    EXPECT_FALSE(resting.putBack);
    const Placement moved = placementAfterDrag({3, 0}, tiny, viewport);
    EXPECT_EQ(moved.position, QPoint(0, 0));
    EXPECT_TRUE(moved.putBack);
}

TEST(Viewport, ZoomText) {
    EXPECT_EQ(zoomText(1), "×1");
    EXPECT_EQ(zoomText(5), "×5");
}
