#pragma once
// The monster-defence game in the viewport: unlocking it, starting and ending it, the pointer
// moves that wear vevu down and move her copies, the captures, the clock, pausing, and the
// blinking after the end. The rules themselves live in game_rules.

#include <QCursor>
#include <QObject>
#include <QSize>
#include <array>

#include "game/game_rules.h"

class QMouseEvent;

namespace mofu {

struct MainContext;
class HighScores;

class Game : public QObject {
    Q_OBJECT
public:
    Game(MainContext& context, HighScores& highScores, QObject* parent = nullptr);

    // The game runs (or has ended and waits for END) while the END button shows.
    bool running() const;
    bool paused() const { return paused_; }
    double stamina() const { return stamina_; }
    int timeLeft() const { return timeLeft_; }
    int monstersLeft() const { return monstersLeft_; }
    int finalScore() const { return finalScore_; }
    const game::Sprite& sprite(int i) const { return sprites_[size_t(i)]; }

    void start();
    void end();
    // One tick of the game clock (Timer3 calls it every 500 ms).
    void tick();
    // The pointer moved over the field at (x, y), not over a sprite.
    void pointerMoved(int x, int y);
    // The pointer moved over sprite i.
    void spriteTouched(int i);
    void togglePause();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hiddenSpotPressed(QMouseEvent* event);
    void viewportPressed(QMouseEvent* event);
    bool ended() const;
    void won();
    // The third capture or the time running out: the banner, and everything stops.
    void stopPlay(const QString& banner);
    void setLook(int i, bool caught);
    void placeSprite(int i);
    // The mascot's face changes at once and the balloon shows `text` without typing.
    void showAtOnce(int face, const QString& text);
    void setLabelColour(QWidget* label, const char* rgb);

    MainContext& x_;
    HighScores& highScores_;
    QCursor openHand_;
    QCursor gamePointer_;

    double stamina_ = game::FullStamina;
    int timeLeft_ = 0;
    qint64 gameEnd_ = 0;  // second of the monotonic clock at which the time runs out
    int lastCatch_ = 1000;
    int monstersLeft_ = game::MonsterCount;
    std::array<game::Sprite, game::SpriteCount> sprites_{};
    std::array<bool, game::SpriteCount> caughtLook_{};
    bool paused_ = false;
    int finalScore_ = 0;
    QSize saved_;  // the window's outer size before the game
};

}  // namespace mofu
