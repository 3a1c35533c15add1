#include "game/game.h"

#include <QAction>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

#include "game/high_scores.h"
#include "platform/services.h"
#include "window/context.h"
#include "window/controls.h"
#include "window/form1.h"

namespace mofu {

namespace {

constexpr int GameOuterWidth = 700;
constexpr int GameOuterHeight = 500;
constexpr int StripHeight = 50;  // below the field: the labels, END and the monsters

const QString kTimeOverLines[] = {
    QStringLiteral("*03…頑張ったんだけど残念だったね…。"),
    QStringLiteral("*08…惜しかったね…。*Re*03もっと最初のうちに頑張っておけば良かったかも。"),
    QStringLiteral("*03…もうちょっとなんだけどね…。*Re*01今度こそ頑張ってクリアを目指そうね。"),
    QStringLiteral("*03…ちょっと焦っちゃったね…。*Re*01もう一度落ち着いて頑張ってみようよ。"),
};

const QString kTips[] = {
    QStringLiteral("*01もしゲームをクリアした時に、*Reモンスターが全員残っている時は、*Re"
                   "ボーナスとして＋５０点されるって知ってた？*16"),
    QStringLiteral("*01画面一杯にグラフィックを表示している時に、*Reグラフィックじゃない所を、*Re"
                   "シフトキーを押しながら左クリックすると、*Reバックの色を変更できるよ。"),
    QStringLiteral(
        "*01画像の表示される部分で、*Reコントロール＋シフトキーと一緒に右クリックすると、"
        "*Reピクシーの背景に変更されるよ。"),
    QStringLiteral(
        "*01画像の表示される部分で、*Reコントロール＋グラフキーと一緒に左クリックすると、"
        "*Re私の背景に変更されるよ。"),
    QStringLiteral("*01コントロールを押しながら、*Reファイルサイズの表示部分を左クリックすると、*Re"
                   "ＦＤサイズで表示するよ。*Re大きなファイルの時に使ってね。*16"),
    QStringLiteral("*01名前を書いたテキストファイル『 Names.txt 』を、*Re同じパスに保存すると、*Re"
                   "起動時にその名前で挨拶をするよ。*16"),
    QStringLiteral("*01シフトキーを押しながら私をクリックすると、*Re文字の色が変るんだって。"),
};

const QString kTimeOver = QStringLiteral("ＴＩＭＥ　ＯＶＥＲ！！");
const QString kGameOver = QStringLiteral("ＧＡＭＥ　ＯＶＥＲ！！");
const QString kGameClear = QStringLiteral("ＧＡＭＥ　ＣＬＥＡＲ！！");

QCursor cursorFrom(const QImage& image, int hotX = -1, int hotY = -1) {
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

// The window's outer size, frame and caption included.
QSize outerSize(const QWidget& window) {
    return window.frameGeometry().size();
}

void resizeOuter(QWidget& window, QSize outer) {
    window.resize(outer - (outerSize(window) - window.size()));
}

}  // namespace

Game::Game(MainContext& context, HighScores& highScores, QObject* parent)
    : QObject(parent),
      x_(context),
      highScores_(highScores),
      openHand_(cursorFrom(context.c.image2->picture(), 5, 10)),
      gamePointer_(cursorFrom(context.c.image8->picture())) {
    MainControls& c = x_.c;
    connect(c.image4, &ImageBox::mousePressed, this, &Game::hiddenSpotPressed);
    connect(c.command5, &QToolButton::clicked, this, &Game::start);
    connect(c.command21, &QToolButton::clicked, this, &Game::end);
    connect(c.timer3, &QTimer::timeout, this, &Game::tick);
    connect(c.picture5, &PictureBox::mousePressed, this, &Game::viewportPressed);
    connect(c.picture5, &PictureBox::mouseMoved, this, [this](QMouseEvent* event) {
        const QPoint at = event->position().toPoint();
        pointerMoved(at.x(), at.y());
    });
    // A move over a sprite is the sprite's: it must not reach the field below.
    for (ImageBox* sprite : c.image5) {
        sprite->setMouseTracking(true);
        sprite->installEventFilter(this);
    }
}

bool Game::running() const {
    return !x_.c.command21->isHidden();
}

bool Game::ended() const {
    return !x_.c.label7->isHidden();
}

void Game::hiddenSpotPressed(QMouseEvent* event) {
    // The right button's remark is the spot's help text.
    if (event->button() != Qt::LeftButton) return;
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if ((event->modifiers() & (all | Qt::MetaModifier)) != all) return;
    QWidget& form = x_.form;
    if (form.isMaximized()) {
        x_.startS(QStringLiteral("*07ウインドウが最大化されている時は…"));
        return;
    }
    if (form.isMinimized()) return;
    MainControls& c = x_.c;
    x_.services.sounds->play(QStringLiteral("service-login"));
    c.command5->show();
    c.command5->raise();
    c.m4HighS->setVisible(true);
    c.m4Alarm->setVisible(true);
    c.sen2->setVisible(true);
    x_.startS(QStringLiteral("*01やったぁ～！ゲームができるようになったよ！*16"));
}

void Game::showAtOnce(int face, const QString& text) {
    x_.startS(QStringLiteral("*%1").arg(face, 2, 10, QLatin1Char('0')));
    x_.c.label1->setText(text);
}

void Game::setLabelColour(QWidget* label, const char* rgb) {
    label->setStyleSheet(QStringLiteral("color: rgb(%1);").arg(QLatin1String(rgb)));
}

void Game::setLook(int i, bool caught) {
    caughtLook_[size_t(i)] = caught;
    x_.c.image5[size_t(i)]->setPicture(caught ? x_.c.image6->picture() : x_.c.image7->picture());
}

void Game::placeSprite(int i) {
    const game::Sprite& s = sprites_[size_t(i)];
    x_.c.image5[size_t(i)]->move(s.left, s.top);
}

void Game::start() {
    MainControls& c = x_.c;
    QWidget& form = x_.form;
    x_.services.sounds->play(QStringLiteral("service-logout"));

    // The window takes the game's size before the game shows, so the layout still runs.
    saved_ = outerSize(form);
    resizeOuter(form, QSize(GameOuterWidth, GameOuterHeight));
    c.picture5->resize(c.picture5->width(), c.picture5->height() - StripHeight);

    if (x_.allSS) x_.allSS(false);
    c.picture1->hide();
    c.label2[0]->hide();
    c.label2[1]->hide();
    c.label7->hide();
    c.picture5->setToolTip(QString());
    c.picture5->setEnabled(true);

    stamina_ = game::FullStamina;
    c.label9->setText(QStringLiteral("vevuさんの体力 : 100%"));
    setLabelColour(c.label9, "0, 0, 0");
    c.label9->show();

    const qint64 now = x_.services.clock->monotonicMs();
    timeLeft_ = game::PlaySeconds;
    gameEnd_ = game::clockSecond(now) + game::PlaySeconds;
    c.label10->setText(game::timeCaption(timeLeft_));
    setLabelColour(c.label10, "0, 0, 0");
    c.label10->show();

    c.command21->setEnabled(true);
    c.command21->show();
    finalScore_ = 0;

    c.timer3->start();
    paused_ = false;
    c.image1->setPicture(c.image11->picture());

    const game::Draw draw = [this] { return x_.services.random->next(); };
    for (int i = 0; i < game::SpriteCount; ++i) {
        ImageBox* sprite = c.image5[size_t(i)];
        sprite->setEnabled(true);
        setLook(i, false);
        sprite->resize(c.image7->picture().size());
        sprites_[size_t(i)] = game::startSprite(i, draw);
        placeSprite(i);
        sprite->setCursor(openHand_);
        sprite->show();
        sprite->raise();
    }
    for (int j = 0; j < game::MonsterCount; ++j) {
        c.image9[size_t(j)]->setPicture(c.image10[size_t(j)]->picture());
        c.image9[size_t(j)]->show();
    }
    c.picture5->setCursor(gamePointer_);
    lastCatch_ = 1000;
    monstersLeft_ = game::MonsterCount;

    showAtOnce(5, QStringLiteral("vevuさんは意外と手ごわいよ！\r\n"
                                 "モンスターを取られないように頑張って！"));
}

void Game::pointerMoved(int x, int y) {
    if (!running() || paused_ || ended()) return;
    MainControls& c = x_.c;
    c.label9->setText(game::staminaCaption(stamina_));
    stamina_ -= game::StaminaPerMove;

    const game::Draw draw = [this] { return x_.services.random->next(); };
    const QSize field = c.picture5->size();
    for (int i = 0; i < game::SpriteCount; ++i) {
        if (caughtLook_[size_t(i)]) setLook(i, false);
        game::stepSprite(sprites_[size_t(i)], field, x, y, stamina_, draw);
        placeSprite(i);
    }
    if (stamina_ <= 0) won();
}

void Game::won() {
    MainControls& c = x_.c;
    x_.services.sounds->play(QStringLiteral("complete"));
    c.label9->setText(QStringLiteral("vevuさんの体力 : 0.0%"));
    c.label7->setText(kGameClear);
    c.label7->show();
    c.label7->raise();
    for (ImageBox* sprite : c.image5) {
        sprite->hide();
        sprite->setEnabled(false);
    }
    finalScore_ = highScores_.gameWon(timeLeft_, monstersLeft_);
    c.picture5->setEnabled(false);
}

void Game::spriteTouched(int i) {
    if (!running() || ended() || paused_) return;
    if (!game::captures(lastCatch_, stamina_, paused_)) return;
    MainControls& c = x_.c;
    setLook(i, true);
    x_.services.sounds->play(QStringLiteral("dialog-warning"));
    monstersLeft_ -= 1;
    lastCatch_ = game::catchMark(stamina_);

    // The monsters go in a fixed order, whichever sprite takes them.
    const int emptied = game::MonsterCount - 1 - monstersLeft_;
    c.image9[size_t(emptied)]->setPicture(c.image10[3]->picture());
    switch (monstersLeft_) {
        case 2:
            showAtOnce(4, QStringLiteral("ありゃりゃ、ハムが連れて行かれちゃったよ…。\r\n"
                                         "残っているモンスターは、ピクシーとミミニャーだよ。"));
            break;
        case 1:
            showAtOnce(3, QStringLiteral("ピクシーも連れて行かれちゃったよ…。\r\n"
                                         "残りはミミニャーだけだよ。頑張って！"));
            break;
        default:
            x_.startS(
                QStringLiteral("*03…ミミニャーも連れていかれちゃった…。*Re*08…これでモンスター"
                               "は全て、*Revevuさんに連れて行かれちゃったよ…。*03"));
            stopPlay(kGameOver);
            break;
    }
}

void Game::stopPlay(const QString& banner) {
    MainControls& c = x_.c;
    c.label7->setText(banner);
    c.label7->show();
    c.label7->raise();
    for (int i = 0; i < game::SpriteCount; ++i) {
        setLook(i, true);
        c.image5[size_t(i)]->setEnabled(false);
    }
    c.picture5->setEnabled(false);
}

void Game::tick() {
    if (!running()) return;
    MainControls& c = x_.c;
    if (ended()) {
        // After the end the sprites blink until END.
        const bool caught = !caughtLook_[0];
        for (int i = 0; i < game::SpriteCount; ++i)
            setLook(i, caught);
        return;
    }
    timeLeft_ = game::secondsLeft(gameEnd_, x_.services.clock->monotonicMs());
    c.label10->setText(game::timeCaption(timeLeft_));
    if (timeLeft_ == game::RedSeconds)
        showAtOnce(3, QStringLiteral("残り１０秒だよ！頑張って！！"));
    if (timeLeft_ <= game::RedSeconds) setLabelColour(c.label10, "255, 0, 0");
    if (stamina_ <= game::BlueStamina) setLabelColour(c.label9, "0, 0, 255");
    if (timeLeft_ <= 0) {
        x_.services.sounds->play(QStringLiteral("alarm-clock-elapsed"));
        x_.startS(kTimeOverLines[game::pick(x_.services.random->next(), 4)]);
        stopPlay(kTimeOver);
    }
}

void Game::viewportPressed(QMouseEvent* event) {
    if (event->button() != Qt::RightButton || !running()) return;
    // Ctrl and Shift together choose the background tile instead.
    const Qt::KeyboardModifiers held =
        event->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == (Qt::ShiftModifier | Qt::ControlModifier)) return;
    togglePause();
}

void Game::togglePause() {
    if (!running() || ended()) return;
    MainControls& c = x_.c;
    if (!paused_) {
        x_.startS(QStringLiteral("*01★　休憩中…　★"));
        paused_ = true;
        c.timer3->stop();
        return;
    }
    showAtOnce(5, QStringLiteral("頑張ってね！"));
    paused_ = false;
    c.timer3->start();
    // The pause does not use up play time.
    gameEnd_ = game::clockSecond(x_.services.clock->monotonicMs()) + timeLeft_;
}

void Game::end() {
    MainControls& c = x_.c;
    if (x_.allSS) x_.allSS(true);
    // Nothing is chosen after a game: the buttons that need a file wait for one.
    for (PicButton* b : {c.command3, c.command4, c.command6, c.command9, c.command7, c.command13,
                         c.command12, c.command2, c.command15})
        b->setEnabled(false);

    c.command21->hide();
    c.label9->hide();
    c.label10->hide();
    c.timer3->stop();
    paused_ = false;
    c.image1->setPicture(QImage());
    for (ImageBox* sprite : c.image5)
        sprite->hide();
    for (ImageBox* monster : c.image9)
        monster->hide();

    c.picture5->setCursor(openHand_);
    c.picture1->show();
    c.label7->setText(QString());
    c.label7->show();

    if (finalScore_ == 0)
        x_.startS(QStringLiteral("*01*01ゲームを終了したよ。"));
    else
        x_.startS(kTips[game::pick(x_.services.random->next(), 7)]);

    // One pixel more when the size would not change, so the window is laid out again.
    QWidget& form = x_.form;
    QSize back = saved_;
    const QSize now = outerSize(form);
    if (now.width() == back.width()) back.rwidth() += 1;
    if (now.height() == back.height()) back.rheight() += 1;
    resizeOuter(form, back);
}

bool Game::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseMove) return QObject::eventFilter(watched, event);
    for (int i = 0; i < game::SpriteCount; ++i) {
        if (watched == x_.c.image5[size_t(i)]) {
            spriteTouched(i);
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace mofu
