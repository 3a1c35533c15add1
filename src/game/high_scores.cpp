#include "game/high_scores.h"
#include "window/line_break.h"

#include <QAction>

#include "platform/services.h"
#include "speech/speech_engine.h"
#include "window/context.h"
#include "window/controls.h"
#include "window/form1.h"

namespace mofu {

namespace {
const QString kPlaceLines[] = {
    QStringLiteral("見事に１位に輝きました！！"),
    QStringLiteral("見事に２位に輝きました！！"),
    QStringLiteral("見事に３位に輝きました！！"),
};
}  // namespace

HighScores::HighScores(MainContext& context, QObject* parent) : QObject(parent), x_(context) {
    connect(x_.c.m4HighS, &QAction::triggered, this, [this] { readOut(); });
}

game::HighTable HighScores::table() const {
    game::HighTable t;
    t.scores = x_.s.highScore;
    t.names = x_.s.highName;
    return t;
}

void HighScores::store(const game::HighTable& t) {
    x_.s.highScore = t.scores;
    x_.s.highName = t.names;
}

int HighScores::gameWon(int timeLeft, int monstersLeft) {
    const int points = game::score(timeLeft, monstersLeft);
    const QString number = QString::number(points);
    x_.startS(QStringLiteral("*02やったぁ～！*01モンスターをvevuさんから守ったよっ！！*Re"
                             "スコアは、残り時間×１０＋残りモンスター数×５０だから、*Re"
                             "全部で、") +
              number + QStringLiteral("点だね。"));

    game::HighTable t = table();
    const int place = game::placeFor(t, points);
    if (place == 0) return points;

    // Once a place is beaten the entry cannot be declined: the name is asked until one comes.
    const QString title = QStringLiteral("ハイスコア！ [ ") + number + QStringLiteral("点 ]");
    const QString prompt =
        kPlaceLines[place - 1] + LineBreak + QStringLiteral("名前を入力して下さい。");
    QString name;
    for (;;) {
        name = x_.services.dialogs->inputBox(&x_.form, title, prompt, QString());
        if (!name.isEmpty()) break;
        x_.services.dialogs->messageBox(&x_.form, QStringLiteral("ハイスコア"),
                                        QStringLiteral("名前を入力して下さい！"), MsgIcon::Warning,
                                        MsgButtons::Ok);
    }
    game::enter(t, place, points, name);
    store(t);
    return points;
}

void HighScores::readOut() {
    const MainState& s = x_.s;
    QString text = QStringLiteral("*09…えっと今のハイスコアは、*Re*01");
    const QString places[] = {QStringLiteral("１位　"), QStringLiteral("*Re２位　"),
                              QStringLiteral("*Re３位　")};
    for (int p = 1; p <= 3; ++p)
        text += places[p - 1] + QString::number(s.highScore[p]) + QStringLiteral("点 --- ") +
                literalSpeech(s.highName[p]);
    x_.startS(text + QStringLiteral("　…だよ。"));
}

}  // namespace mofu
