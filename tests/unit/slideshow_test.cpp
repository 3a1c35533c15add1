#include <gtest/gtest.h>

#include "slideshow/slide_show.h"

using namespace mofu;

TEST(FullViewFit, ShrinksToTheScreenAndCentres) {
    struct Case {
        const char* what;
        QSizeF picture;
        QRectF expected;  // on a 1000 × 500 screen, in a window of the same size
    };
    const Case cases[] = {
        {"fits: natural size, centred", {200, 100}, {400, 200, 200, 100}},
        {"exact screen size: not shrunk", {1000, 500}, {0, 0, 1000, 500}},
        {"exact screen width: not shrunk", {1000, 300}, {0, 100, 1000, 300}},
        {"wider only: the width rule", {2000, 400}, {0, 150, 1000, 200}},
        {"taller only: the height rule", {300, 1000}, {425, 0, 150, 500}},
        // 3000 × 2000 → 1000 × 666.7 by width, then × 0.75 by the new height → 750 × 500.
        {"wider and taller: width, then height", {3000, 2000}, {125, 0, 750, 500}},
        // The width rule alone already brings the height inside: no second step.
        {"wider and taller: width is enough", {4000, 1000}, {0, 125, 1000, 250}},
        {"empty picture", {0, 0}, {500, 250, 0, 0}},
    };
    for (const Case& c : cases) {
        const QRectF got = fitPicture(c.picture, QSizeF(1000, 500), QSizeF(1000, 500));
        EXPECT_NEAR(got.x(), c.expected.x(), 1e-6) << c.what;
        EXPECT_NEAR(got.y(), c.expected.y(), 1e-6) << c.what;
        EXPECT_NEAR(got.width(), c.expected.width(), 1e-6) << c.what;
        EXPECT_NEAR(got.height(), c.expected.height(), 1e-6) << c.what;
        EXPECT_LE(got.width(), 1000 + 1e-6) << c.what;
        EXPECT_LE(got.height(), 500 + 1e-6) << c.what;
    }
}

TEST(FullViewFit, CentresInTheWindowNotTheScreen) {
    const QRectF got = fitPicture(QSizeF(2000, 100), QSizeF(1000, 500), QSizeF(800, 400));
    EXPECT_NEAR(got.x(), -100, 1e-6);
    EXPECT_NEAR(got.y(), 175, 1e-6);
    EXPECT_NEAR(got.width(), 1000, 1e-6);
    EXPECT_NEAR(got.height(), 50, 1e-6);
}

TEST(SlideShow, Start) {
    struct Case {
        qint64 count;
        qint64 listIndex;
        std::optional<qint64> firstIndex;  // nothing: the show does not start
    };
    const Case cases[] = {
        {0, -1, std::nullopt},
        {0, 0, std::nullopt},
        {1, 0, 0},
        {1, -1, 0},
        {5, -1, 0},
        {5, 0, 1},
        {5, 3, 4},
        {5, 4, 0},
    };
    for (const Case& c : cases) {
        const std::optional<SlideShowState> s = startSlideShow(c.count, c.listIndex);
        ASSERT_EQ(s.has_value(), c.firstIndex.has_value()) << c.count << " " << c.listIndex;
        if (!s) continue;
        EXPECT_EQ(s->index, *c.firstIndex) << c.count << " " << c.listIndex;
        EXPECT_EQ(s->number, 2) << c.count << " " << c.listIndex;
    }
}

namespace {

struct Loaded {
    qint64 index;
    qint64 number;
    bool operator==(const Loaded&) const = default;
};

// Runs a show from its start until it ends or `maxTicks` have passed.
std::vector<Loaded> runShow(qint64 count, qint64 listIndex, int maxTicks, bool* ended) {
    std::vector<Loaded> loaded;
    SlideShowState s = *startSlideShow(count, listIndex);
    *ended = false;
    for (int i = 0; i < maxTicks && !*ended; ++i) {
        const SlideStep step = stepSlideShow(s, count, listIndex);
        loaded.push_back({step.loadIndex, step.number});
        *ended = step.ended;
        s = step.next;
    }
    return loaded;
}

}  // namespace

TEST(SlideShow, Sequence) {
    struct Case {
        qint64 count;
        qint64 listIndex;
        std::vector<Loaded> expected;
    };
    const Case cases[] = {
        // One file, selected: loaded again as 2/1, and the show ends at once.
        {1, 0, {{0, 2}}},
        // After L = 2 of 5: 3, 4, 0, 1, numbered 2..5 (N/N last), the picture at L not again.
        {5, 2, {{3, 2}, {4, 3}, {0, 4}, {1, 5}}},
        {5, 0, {{1, 2}, {2, 3}, {3, 4}, {4, 5}}},
        {5, 4, {{0, 2}, {1, 3}, {2, 4}, {3, 5}}},
        {2, 1, {{0, 2}}},
    };
    for (const Case& c : cases) {
        bool ended = false;
        EXPECT_EQ(runShow(c.count, c.listIndex, 100, &ended), c.expected)
            << c.count << " " << c.listIndex;
        EXPECT_TRUE(ended) << c.count << " " << c.listIndex;
    }
}

TEST(SlideShow, NoFocusedEntryNeverEnds) {
    for (qint64 count : {1, 3}) {
        bool ended = false;
        const std::vector<Loaded> loaded = runShow(count, -1, 1000, &ended);
        EXPECT_FALSE(ended) << count;
        ASSERT_EQ(loaded.size(), 1000u) << count;
        for (size_t i = 0; i < loaded.size(); ++i) {
            EXPECT_EQ(loaded[i].index, qint64(i) % count) << count << " tick " << i;
            EXPECT_EQ(loaded[i].number, qint64(i) + 2) << count << " tick " << i;
        }
    }
}

TEST(SlideShow, NumbersBeyondThirtyTwoBits) {
    const SlideShowState s{0, qint64(1) << 40};
    const SlideStep step = stepSlideShow(s, 3, -1);
    EXPECT_EQ(step.number, qint64(1) << 40);
    EXPECT_EQ(step.next.number, (qint64(1) << 40) + 1);
    EXPECT_EQ(slideCaption(step.number, 3, "a.bmp"), "1099511627776/3 : a.bmp");
}

TEST(SlideShow, IndexBeyondAShrunkListWraps) {
    const SlideStep step = stepSlideShow({7, 4}, 3, 1);
    EXPECT_EQ(step.loadIndex, 0);
    EXPECT_EQ(step.number, 4);
    EXPECT_EQ(step.next.index, 1);
    EXPECT_TRUE(step.ended);
}

TEST(SlideShow, Caption) {
    EXPECT_EQ(slideCaption(1, 12, "写真 1.jpg"), "1/12 : 写真 1.jpg");
    EXPECT_EQ(slideCaption(2, 1, "a.bmp") + kSlideEndMark, "2/1 : a.bmp (END)");
}
