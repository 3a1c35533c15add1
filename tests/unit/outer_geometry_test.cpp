// Where a window's outer bounds go to lie inside the available area, and the inner size under
// a frame.

#include <gtest/gtest.h>

#include "window/outer_geometry.h"

using namespace mofu;

namespace {

// One case shape serves both suites: the window's outer bounds, the available area and the bounds
// expected back.
struct InsideCase {
    const char* what;
    QRect outer;
    QRect area;
    QRect expected;
};

class KeptInside : public testing::TestWithParam<InsideCase> {};

// In every case here keptInside keeps the size and only moves the rect. A rect off the right is
// pulled back to 1024-640=384, and on the second monitor x 2000 becomes 1024+800-640=1184. When
// the rect cannot fit, the top-left edge wins, so a window 446 high in an area 400 high lands at y
// 0 and overflows below.
TEST_P(KeptInside, MovesAsFarInsideAsItFits) {
    const InsideCase& c = GetParam();
    EXPECT_EQ(keptInside(c.outer, c.area), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptInside,
    testing::Values(
        InsideCase{"inside stays", {100, 80, 640, 480}, {0, 0, 1024, 768}, {100, 80, 640, 480}},
        InsideCase{"flush with the corner stays",
                   {384, 288, 640, 480},
                   {0, 0, 1024, 768},
                   {384, 288, 640, 480}},
        InsideCase{
            "off right and bottom", {900, 700, 640, 480}, {0, 0, 1024, 768}, {384, 288, 640, 480}},
        InsideCase{"off left and top", {-50, -20, 640, 480}, {0, 0, 1024, 768}, {0, 0, 640, 480}},
        InsideCase{"panel at the top", {10, 0, 640, 480}, {0, 30, 1024, 738}, {10, 30, 640, 480}},
        InsideCase{
            "too high: top edge inside", {10, 200, 609, 446}, {0, 0, 640, 400}, {10, 0, 609, 446}},
        InsideCase{"too big both ways: top-left inside",
                   {300, 300, 609, 446},
                   {0, 0, 600, 400},
                   {0, 0, 609, 446}},
        InsideCase{
            "second monitor", {2000, 100, 640, 480}, {1024, 0, 800, 600}, {1184, 100, 640, 480}}));

class FittedInside : public testing::TestWithParam<InsideCase> {};

// fittedInside shrinks each side to the area, but not below the least size 609*446, then places
// the result as keptInside does. A 640*400 area gives width 640 but height 446, at the area's
// top-left.
TEST_P(FittedInside, ShrinksToTheAreaDownToTheLeastThenKeepsInside) {
    const InsideCase& c = GetParam();
    EXPECT_EQ(fittedInside(c.outer, c.area, QSize(609, 446)), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FittedInside,
    testing::Values(
        InsideCase{"fits: unchanged", {100, 80, 640, 480}, {0, 0, 1024, 768}, {100, 80, 640, 480}},
        InsideCase{"from a larger screen: as high as the area, moved up",
                   {60, 40, 900, 700},
                   {0, 0, 1024, 600},
                   {60, 0, 900, 600}},
        InsideCase{"wider and higher than the area: the whole area",
                   {0, 0, 1280, 1024},
                   {0, 0, 1024, 600},
                   {0, 0, 1024, 600}},
        InsideCase{"under a panel", {0, 0, 900, 700}, {0, 30, 1024, 570}, {0, 30, 900, 570}},
        InsideCase{"area below the least: the least, top-left inside",
                   {100, 100, 900, 700},
                   {0, 0, 640, 400},
                   {0, 0, 640, 446}},
        InsideCase{"second monitor, smaller",
                   {1100, 50, 900, 700},
                   {1024, 0, 800, 600},
                   {1024, 0, 800, 600}}));

TEST(InnerSize, TakesTheFrameAway) {
    // The margins come off both sides: 640-1-1=638 wide and 480-20-5=455 high.
    EXPECT_EQ(innerSize(QSize(640, 480), QMargins(1, 20, 1, 5)), QSize(638, 455));
    EXPECT_EQ(innerSize(QSize(640, 480), QMargins()), QSize(640, 480));
}

}  // namespace
