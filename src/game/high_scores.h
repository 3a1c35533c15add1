#pragma once
// The high-score table of won games: computing a won game's score, asking the player's name
// when it beats a place, and reading the table out from the talk menu.

#include <QObject>

#include "game/game_rules.h"

namespace mofu {

struct MainContext;

class HighScores : public QObject {
    Q_OBJECT
public:
    explicit HighScores(MainContext& context, QObject* parent = nullptr);

    // A game was won: announces the score, enters it into the table when it beats a place
    // (asking for a name until one is given) and returns it.
    int gameWon(int timeLeft, int monstersLeft);

    // The mascot reads the table out.
    void readOut();

private:
    game::HighTable table() const;
    void store(const game::HighTable& table);

    MainContext& x_;
};

}  // namespace mofu
