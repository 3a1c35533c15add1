#pragma once
// The monster-defence game's rules, apart from the widgets: stamina, the sprites' steps and
// turns, the capture test, the clock, the score and the high-score table.

#include <QSize>
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>

namespace mofu::game {

constexpr int SpriteCount = 5;
constexpr int MonsterCount = 3;
constexpr int PlaySeconds = 45;
constexpr double FullStamina = 1000.0;
constexpr double StaminaPerMove = 0.6;
// A capture needs more than this many stamina points lost since the start or the last capture.
constexpr int CaptureGap = 20;
constexpr int SpriteEdge = 35;  // how far a sprite may leave the field before it wraps
constexpr int RedSeconds = 10;
constexpr double BlueStamina = 100.0;

// A uniform draw r with 0 <= r < 1.
using Draw = std::function<double()>;

struct Sprite {
    int left = 0;
    int top = 0;
    qint64 stepsLeft = 0;  // pointer moves until the next turn
    int moveX = 0;         // pixels per pointer move
    int moveY = 0;
};

// Sprite i at the start: in a row at the top left, drifting slowly, turning late.
Sprite startSprite(int index, const Draw& draw);

// One pointer move over the field: the sprite steps, wraps around the field and, when its steps
// run out, turns towards the pointer, faster and more often the weaker vevu is.
void stepSprite(Sprite& sprite, QSize field, int pointerX, int pointerY, double stamina,
                const Draw& draw);

// Int(r × n): an index among n choices.
int pick(double r, int n);

// "vevuさんの体力 : 99.4%"
QString staminaCaption(double stamina);
// "残り時間 : 45秒"
QString timeCaption(int secondsLeft);

// Whether a touched sprite takes a monster.
bool captures(int lastCatch, double stamina, bool paused);
// The stamina recorded at a capture: to the nearest whole point.
int catchMark(double stamina);

// The whole second of the monotonic clock.
qint64 clockSecond(qint64 monotonicMs);
// Seconds left until `gameEnd` (a clock second).
int secondsLeft(qint64 gameEnd, qint64 monotonicMs);

// The score of a won game: ten a second, fifty a monster, fifty more when none was taken.
int score(int timeLeft, int monstersLeft);

// The high-score table: places 1..3 (index 0 unused), place 1 the best.
struct HighTable {
    std::array<int, 4> scores{};
    std::array<QString, 4> names{};
};

// The first place whose score the new score beats; 0 when it beats none.
int placeFor(const HighTable& table, int newScore);
// Enters the score at `place`; the places below move down and the last one drops out.
void enter(HighTable& table, int place, int newScore, const QString& name);

}  // namespace mofu::game
