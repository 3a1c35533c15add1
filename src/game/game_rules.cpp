#include "game/game_rules.h"

#include <cmath>

namespace mofu::game {

Sprite startSprite(int index, const Draw& draw) {
    Sprite s;
    s.left = index * 60 + 10;
    s.top = 10;
    s.stepsLeft = pick(draw(), 1000) + 50;
    s.moveX = pick(draw(), 5) - 2;
    s.moveY = pick(draw(), 5) - 2;
    return s;
}

void stepSprite(Sprite& s, QSize field, int pointerX, int pointerY, double stamina,
                const Draw& draw) {
    s.left += s.moveX;
    s.top += s.moveY;
    s.stepsLeft -= 1;

    // Each test sees the value left by the one before.
    if (s.top < -SpriteEdge) s.top = field.height();
    if (s.top > field.height()) s.top = -SpriteEdge;
    if (s.left < -SpriteEdge) s.left = field.width();
    if (s.left > field.width()) s.left = -SpriteEdge;

    if (s.stepsLeft != 0) return;
    const double speed = (FullStamina - stamina) / 150.0 + 5.0;
    s.moveX = 1 + int(speed * draw());
    if (s.left > pointerX) s.moveX = -s.moveX;
    s.moveY = 1 + int(speed * draw());
    if (s.top > pointerY) s.moveY = -s.moveY;
    s.stepsLeft = qint64((draw() * stamina + 50.0) / 2.0);
}

int pick(double r, int n) {
    return int(r * n);
}

QString staminaCaption(double stamina) {
    return QStringLiteral("vevuさんの体力 : ") + QString::number(stamina / 10.0, 'f', 1) +
           QStringLiteral("%");
}

QString timeCaption(int secondsLeft) {
    return QStringLiteral("残り時間 : ") + QString::number(secondsLeft) + QStringLiteral("秒");
}

bool captures(int lastCatch, double stamina, bool paused) {
    return !paused && lastCatch - stamina > CaptureGap;
}

int catchMark(double stamina) {
    return int(std::lround(stamina));
}

qint64 clockSecond(qint64 monotonicMs) {
    return monotonicMs / 1000;
}

int secondsLeft(qint64 gameEnd, qint64 monotonicMs) {
    return int(gameEnd - clockSecond(monotonicMs));
}

int score(int timeLeft, int monstersLeft) {
    int total = timeLeft * 10 + monstersLeft * 50;
    if (monstersLeft == MonsterCount) total += 50;
    return qint16(total);
}

int placeFor(const HighTable& table, int newScore) {
    for (int place = 1; place <= 3; ++place)
        if (table.scores[place] < newScore) return place;
    return 0;
}

void enter(HighTable& table, int place, int newScore, const QString& name) {
    if (place < 1 || place > 3) return;
    for (int p = 3; p > place; --p) {
        table.scores[p] = table.scores[p - 1];
        table.names[p] = table.names[p - 1];
    }
    table.scores[place] = newScore;
    table.names[place] = name;
}

}  // namespace mofu::game
