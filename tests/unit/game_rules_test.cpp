// The game's rules: sprite steps and turns, stamina, captures, the clock, the score and the
// high-score table.

#include <gtest/gtest.h>

#include <QStringList>
#include <deque>

#include "game/game_rules.h"

using namespace mofu;
using namespace mofu::game;

namespace {

// Hands out the given draws in order; running out is a test fault.
struct Draws {
    std::deque<double> values;
    int taken = 0;
    Draw draw() {
        return [this] {
            ++taken;
            EXPECT_FALSE(values.empty()) << "more draws than scripted";
            if (values.empty()) return 0.0;
            const double v = values.front();
            values.pop_front();
            return v;
        };
    }
};

double staminaAfter(int moves) {
    double stamina = FullStamina;
    for (int i = 0; i < moves; ++i)
        stamina -= StaminaPerMove;
    return stamina;
}

}  // namespace

TEST(GameRules, StartSpritesInARowWithTheirFirstDirections) {
    struct Case {
        int index;
        double rSteps, rX, rY;
        Sprite expected;
    } cases[] = {
        {0, 0.0, 0.0, 0.0, {10, 10, 50, -2, -2}},
        {4, 0.9999, 0.9999, 0.9999, {250, 10, 1049, 2, 2}},
        {2, 0.5, 0.4, 0.6, {130, 10, 550, 0, 1}},
    };
    for (const Case& c : cases) {
        Draws d{{c.rSteps, c.rX, c.rY}};
        const Sprite s = startSprite(c.index, d.draw());
        EXPECT_EQ(s.left, c.expected.left) << c.index;
        EXPECT_EQ(s.top, c.expected.top) << c.index;
        EXPECT_EQ(s.stepsLeft, c.expected.stepsLeft) << c.index;
        EXPECT_EQ(s.moveX, c.expected.moveX) << c.index;
        EXPECT_EQ(s.moveY, c.expected.moveY) << c.index;
    }
}

TEST(GameRules, SpritesStepAndWrapAroundTheField) {
    const QSize field(412, 265);
    struct Case {
        Sprite before;
        int left, top;
    } cases[] = {
        {{10, 10, 100, 2, -1}, 12, 9},
        {{0, -34, 100, 0, -2}, 0, 265},     // above the top: to the bottom edge
        {{0, 264, 100, 0, 2}, 0, -35},      // below the bottom: to the top
        {{-34, 0, 100, -2, 0}, 412, 0},     // off the left: to the right edge
        {{411, 0, 100, 2, 0}, -35, 0},      // off the right: to the left
        {{0, -35, 100, 0, 0}, 0, -35},      // exactly at the edge stays
        {{412, 265, 100, 0, 0}, 412, 265},  // exactly at the far sides stays
    };
    for (const Case& c : cases) {
        Sprite s = c.before;
        Draws none;
        stepSprite(s, field, 0, 0, FullStamina, none.draw());
        EXPECT_EQ(s.left, c.left);
        EXPECT_EQ(s.top, c.top);
        EXPECT_EQ(s.stepsLeft, c.before.stepsLeft - 1);
        EXPECT_EQ(none.taken, 0) << "no turn before the steps run out";
    }
}

TEST(GameRules, SpritesTurnTowardsThePointerWhenTheirStepsRunOut) {
    const QSize field(412, 265);
    struct Case {
        double stamina;
        int pointerX, pointerY;
        double rX, rY, rSteps;
        int moveX, moveY;
        qint64 steps;
    } cases[] = {
        // Sprite at (100, 100) after its step; speed 5 at full stamina.
        {1000.0, 300, 300, 0.5, 0.5, 0.5, 3, 3, 275},
        {1000.0, 50, 50, 0.0, 0.9999, 0.9999, -1, -5, 524},
        {1000.0, 100, 100, 0.0, 0.0, 0.0, 1, 1, 25},  // level with the pointer: not negative
        // Spent: speed about 11.7, and a turn every 25 moves.
        {0.0, 300, 0, 0.9999, 0.9999, 0.9999, 12, -12, 25},
        {400.0, 300, 300, 0.5, 0.25, 0.5, 5, 3, 125},
    };
    for (const Case& c : cases) {
        Sprite s{100, 100, 1, 0, 0};
        Draws d{{c.rX, c.rY, c.rSteps}};
        stepSprite(s, field, c.pointerX, c.pointerY, c.stamina, d.draw());
        EXPECT_EQ(s.moveX, c.moveX) << c.stamina << " " << c.rX;
        EXPECT_EQ(s.moveY, c.moveY) << c.stamina << " " << c.rY;
        EXPECT_EQ(s.stepsLeft, c.steps) << c.stamina << " " << c.rSteps;
        EXPECT_EQ(d.taken, 3);
    }
}

TEST(GameRules, StaminaRunsOutOnThe1667thMoveAndCapturesNeedMoreThan20Points) {
    EXPECT_GT(staminaAfter(1666), 0.0);
    EXPECT_LE(staminaAfter(1667), 0.0);

    EXPECT_EQ(staminaCaption(FullStamina), QStringLiteral("vevuさんの体力 : 100.0%"));
    EXPECT_EQ(staminaCaption(staminaAfter(1)), QStringLiteral("vevuさんの体力 : 99.9%"));
    EXPECT_EQ(staminaCaption(staminaAfter(10)), QStringLiteral("vevuさんの体力 : 99.4%"));
    EXPECT_EQ(staminaCaption(staminaAfter(1666)), QStringLiteral("vevuさんの体力 : 0.0%"));
    EXPECT_EQ(timeCaption(45), QStringLiteral("残り時間 : 45秒"));
    EXPECT_EQ(timeCaption(-1), QStringLiteral("残り時間 : -1秒"));

    struct Case {
        int lastCatch;
        int moves;
        bool paused;
        bool taken;
    } cases[] = {
        {1000, 0, false, false}, {1000, 33, false, false},  // 19.8 points
        {1000, 34, false, true}, {1000, 34, true, false},   // paused: nothing
        {980, 66, false, false}, {980, 67, false, true},    // from the last capture on
    };
    for (const Case& c : cases)
        EXPECT_EQ(captures(c.lastCatch, staminaAfter(c.moves), c.paused), c.taken)
            << c.lastCatch << " " << c.moves;

    EXPECT_EQ(catchMark(staminaAfter(34)), 980);  // 979.6
    EXPECT_EQ(catchMark(staminaAfter(36)), 978);  // 978.4
}

TEST(GameRules, TheClockCountsWholeSecondsOfTheMonotonicClock) {
    struct Case {
        qint64 startMs, nowMs;
        int left;
    } cases[] = {
        {0, 0, 45},
        {999, 1000, 44},                             // the start's second is cut, not rounded
        {5'000'000'000'000, 5'000'000'035'000, 10},  // far beyond 49.7 days of uptime
        {1000, 46'999, 0},
        {1000, 47'000, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(secondsLeft(clockSecond(c.startMs) + PlaySeconds, c.nowMs), c.left) << c.nowMs;
    EXPECT_EQ(pick(0.0, 4), 0);
    EXPECT_EQ(pick(0.9999, 7), 6);
}

TEST(GameRules, ScoresEnterTheTableAtTheFirstPlaceTheyBeat) {
    EXPECT_EQ(score(30, 2), 400);
    EXPECT_EQ(score(30, 3), 500);  // the bonus for keeping every monster
    EXPECT_EQ(score(1, 1), 60);    // the lowest score a won game can have

    const HighTable defaults{{0, 100, 50, 10}, {"", "ピクシー", "ニャー", "ハム"}};
    struct Case {
        int newScore;
        int place;
        std::array<int, 4> scores;
        QStringList names;  // places 1..3 afterwards
    } cases[] = {
        {500, 1, {0, 500, 100, 50}, {"New", "ピクシー", "ニャー"}},
        {100, 2, {0, 100, 100, 50}, {"ピクシー", "New", "ニャー"}},  // equal does not beat
        {60, 2, {0, 100, 60, 50}, {"ピクシー", "New", "ニャー"}},
        {11, 3, {0, 100, 50, 11}, {"ピクシー", "ニャー", "New"}},
        {10, 0, {0, 100, 50, 10}, {"ピクシー", "ニャー", "ハム"}},
    };
    for (const Case& c : cases) {
        HighTable table = defaults;
        const int place = placeFor(table, c.newScore);
        EXPECT_EQ(place, c.place) << c.newScore;
        if (place) enter(table, place, c.newScore, QStringLiteral("New"));
        EXPECT_EQ(table.scores, c.scores) << c.newScore;
        for (int p = 1; p <= 3; ++p)
            EXPECT_EQ(table.names[p], c.names[p - 1]) << c.newScore << " place " << p;
    }
}
