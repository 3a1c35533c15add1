// The hidden game: unlocking it, a game's start and END, winning by wearing vevu down (with a
// capture and a clock tick on the way, and the high-score entry), losing three monsters with a
// pause in between, and the time running out.

#include <QAction>
#include <QTimer>
#include <QtTest>

#include "app/app.h"
#include "app_fixture.h"
#include "game/game.h"
#include "speech_log.h"
#include "window/controls.h"
#include "window/form1.h"

using namespace mofu;

namespace {

// Builds a mouse event at a point local to `w` and delivers it with sendEvent, which runs the
// handler before returning, so the next line already sees the result. A move event reports no
// button held, while a press reports `button` as held.
void send(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers mods,
          QPoint local = QPoint(5, 5)) {
    QMouseEvent event(type, QPointF(local), QPointF(w->mapToGlobal(local)), button,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button), mods);
    QApplication::sendEvent(w, &event);
}

// Sends only a press with no release. The checks that follow each call rely on the press alone.
void press(QWidget* w, Qt::MouseButton button, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    send(w, QEvent::MouseButtonPress, button, mods);
}

// `count` pointer moves over `w`.
void moves(QWidget* w, int count, QPoint at = QPoint(150, 150)) {
    // Every event is sent at the same point, yet each one still counts as a separate move: the
    // stamina and capture counts below depend on that.
    for (int i = 0; i < count; ++i)
        send(w, QEvent::MouseMove, Qt::NoButton, Qt::NoModifier, at);
}

// All three modifiers are needed. Shift and Control without Alt leave the game hidden, as the
// unlocking test shows.
const Qt::KeyboardModifiers kUnlock = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

}  // namespace

class GameTest : public QObject {
    Q_OBJECT

private:
    // A fresh fixture is made in init for each test function and destroyed in cleanup.
    std::unique_ptr<AppFixture> f_;
    // Points into the form owned by `f_`, so it is valid only between init and cleanup.
    MainControls* c_ = nullptr;

    Game& game() { return f_->app().game(); }
    QSize outer() { return f_->form().frameGeometry().size(); }
    // A sprite counts as caught when its picture is the same as image6's picture.
    bool looksCaught(int i) { return c_->image5[i]->picture() == c_->image6->picture(); }

    // A failed QVERIFY here returns only from this helper, so the calling test carries on after a
    // failed unlock.
    void unlockAndStart() {
        press(c_->image4, Qt::LeftButton, kUnlock);
        QVERIFY(!c_->command5->isHidden());
        c_->command5->click();
        QVERIFY(game().running());
    }

private slots:
    // Default settings are written before start so start reads them. The sound log is cleared so
    // played() lists only the sounds of the test itself.
    void init() {
        f_ = std::make_unique<AppFixture>();
        f_->writeDefaultSettings();
        f_->start();
        c_ = &f_->form().controls();
        f_->services.sounds->clear();
    }
    // Every dialog a test scripted must have been used and none may have failed. The fixture is
    // reset only after these checks, which still need it.
    void cleanup() {
        QVERIFY2(f_->services.dialogs->allConsumed(),
                 qPrintable(f_->services.dialogs->pending().join("; ")));
        QCOMPARE(f_->services.dialogs->failures(), 0);
        f_.reset();
    }

    void unlockingNeedsTheGestureOnANormalWindow() {
        QVERIFY(c_->command5->isHidden());
        QVERIFY(!c_->m4HighS->isVisible());

        // Shift and Control without Alt: the button stays hidden.
        press(c_->image4, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
        QVERIFY(c_->command5->isHidden());

        // The window system may refuse to maximize, so the refusal is checked only when maximizing
        // took effect. The state is restored before the real gesture.
        f_->form().setWindowState(Qt::WindowMaximized);
        if (f_->form().isMaximized()) {
            press(c_->image4, Qt::LeftButton, kUnlock);
            QCOMPARE(f_->spoken(), QStringLiteral("*07ウインドウが最大化されている時は…"));
            QVERIFY(c_->command5->isHidden());
            f_->form().setWindowState(Qt::WindowNoState);
        }

        press(c_->image4, Qt::LeftButton, kUnlock);
        QVERIFY(!c_->command5->isHidden());
        QVERIFY(c_->m4HighS->isVisible());
        QVERIFY(c_->m4Alarm->isVisible());
        QVERIFY(c_->sen2->isVisible());
        QCOMPARE(f_->services.sounds->played(), QStringList{"service-login"});
        QCOMPARE(f_->spoken(), QStringLiteral("*01やったぁ～！ゲームができるようになったよ！*16"));
    }

    void startLocksTheWindowAndEndRestoresIt() {
        const QSize before = outer();
        // Makes sure the restore check after END cannot pass just because the window already had
        // the locked size.
        QVERIFY(before != QSize(700, 500));
        f_->services.random->push({0.5, 0.0, 0.9999});  // sprite 0: 550 steps, left, down
        unlockAndStart();

        QCOMPARE(f_->services.sounds->played().last(), QStringLiteral("service-logout"));
        QCOMPARE(outer(), QSize(700, 500));
        // At 700x500 the picture area is 265 pixels high. After END it is the frame height minus
        // 185.
        QCOMPARE(c_->picture5->height(), 500 - 185 - 50);
        for (const char* name : {"Command10", "Command5", "Text1", "File1", "Dir1"}) {
            QWidget* locked = f_->find<QWidget>(name);
            QVERIFY2(!locked->isEnabled(), name);
        }
        QVERIFY(c_->picture5->isEnabled());
        QVERIFY(c_->command21->isEnabled() && !c_->command21->isHidden());
        QVERIFY(c_->picture1->isHidden() && c_->label7->isHidden());
        QVERIFY(c_->label2[0]->isHidden() && c_->label2[1]->isHidden());
        QCOMPARE(c_->label9->text(), QStringLiteral("vevuさんの体力 : 100%"));
        QCOMPARE(c_->label10->text(), QStringLiteral("残り時間 : 45秒"));
        QVERIFY(c_->timer3->isActive());
        QCOMPARE(c_->image1->picture(), c_->image11->picture());
        for (int i = 0; i < 5; ++i) {
            QVERIFY(!c_->image5[i]->isHidden());
            // The sprites start in a row at x = 10, 70, 130, 190, 250 and y = 10.
            QCOMPARE(c_->image5[i]->pos(), QPoint(i * 60 + 10, 10));
        }
        QCOMPARE(game().sprite(0).stepsLeft, qint64(550));
        // Sprite 0 moves 2 pixels left and 2 pixels down per step.
        QCOMPARE(game().sprite(0).moveX, -2);
        QCOMPARE(game().sprite(0).moveY, 2);
        for (int j = 0; j < 3; ++j)
            QVERIFY(!c_->image9[j]->isHidden());
        QCOMPARE(c_->label1->text(), QStringLiteral("vevuさんは意外と手ごわいよ！\r\n"
                                                    "モンスターを取られないように頑張って！"));

        // The first move turns the stamina caption into its one-decimal form and moves the
        // sprites; the window refuses to change its size meanwhile.
        moves(c_->picture5, 2);
        QCOMPARE(c_->label9->text(), QStringLiteral("vevuさんの体力 : 99.9%"));
        // Two moves take sprite 0 from (10, 10) by (-2, +2) twice, to (6, 14).
        QCOMPARE(c_->image5[0]->pos(), QPoint(6, 14));

        c_->command21->click();
        QVERIFY(!game().running());
        // END gives back the frame size from before the game.
        QCOMPARE(outer(), before);
        QVERIFY(c_->label9->isHidden() && c_->label10->isHidden());
        QVERIFY(!c_->timer3->isActive());
        for (int i = 0; i < 5; ++i)
            QVERIFY(c_->image5[i]->isHidden());
        QVERIFY(c_->image9[0]->isHidden());
        QVERIFY(!c_->picture1->isHidden());
        QVERIFY(!c_->label7->isHidden() && c_->label7->text().isEmpty());
        QVERIFY(c_->command10->isEnabled() && c_->command5->isEnabled());
        QVERIFY(!c_->command3->isEnabled() && !c_->command2->isEnabled());
        // With the game over, the picture area loses only the 185 pixels again.
        QCOMPARE(c_->picture5->height(), before.height() - 185);
        QCOMPARE(f_->spoken(), QStringLiteral("*01*01ゲームを終了したよ。"));
    }

    void aGameStartedAt700x500EndsOnePixelLarger() {
        QWidget& form = f_->form();
        // Takes the frame margins off so that the outer frame, not the client area, measures
        // exactly 700x500.
        form.resize(QSize(700, 500) - (form.frameGeometry().size() - form.size()));
        QCOMPARE(outer(), QSize(700, 500));
        unlockAndStart();
        c_->command21->click();
        // Ending a game started at exactly the locked size leaves the frame one pixel larger in
        // each direction.
        QCOMPARE(outer(), QSize(701, 501));
    }

    void wearingVevuDownWinsAndEntersTheTable() {
        // The clock is set before start, so the game's start time is read from this value.
        f_->services.clock->setMonotonicMs(1'000'500);
        unlockAndStart();
        // The log is created after the unlock, so it holds only what is said during the game.
        SpeechLog log(f_->app());

        // 33 moves lose 19.8 points: a touch takes nothing yet, and a touch costs nothing.
        moves(c_->picture5, 33);
        game().spriteTouched(0);
        QCOMPARE(game().monstersLeft(), 3);
        moves(c_->picture5, 1);
        // The stamina is taken after one more background move, so the check after the capture
        // isolates the move over image5[2].
        const double stamina = game().stamina();
        // A move over sprite 2 captures it, and the monsters left drop from 3 to 2.
        moves(c_->image5[2], 1);
        QCOMPARE(game().monstersLeft(), 2);
        QCOMPARE(game().stamina(), stamina);
        QVERIFY(looksCaught(2));
        // The first of the three monster indicators turns into image10[3].
        QCOMPARE(c_->image9[0]->picture(), c_->image10[3]->picture());
        QCOMPARE(f_->services.sounds->played().last(), QStringLiteral("dialog-warning"));
        QCOMPARE(log.lines().last(), QStringLiteral("*04"));
        QCOMPARE(c_->label1->text(),
                 QStringLiteral("ありゃりゃ、ハムが連れて行かれちゃったよ…。\r\n"
                                "残っているモンスターは、ピクシーとミミニャー"
                                "だよ。"));
        moves(c_->picture5, 1);
        QVERIFY(!looksCaught(2));  // back to the usual look at the next move

        // A tick 15 seconds in: the score counts the seconds that tick showed.
        f_->services.clock->advanceMs(15'000);
        game().tick();
        // 45 seconds minus the 15 that passed leaves 30.
        QCOMPARE(c_->label10->text(), QStringLiteral("残り時間 : 30秒"));

        // 30 seconds and two monsters: 400 points, first place. An empty name is refused.
        f_->services.dialogs->expectInput("ハイスコア！ [ 400点 ]", "");
        f_->services.dialogs->expectMessage("ハイスコア", MsgResult::Ok);
        f_->services.dialogs->expectInput("ハイスコア！ [ 400点 ]", "Tester");
        // Together with the 35 background moves made earlier, this makes 1666, and the game is
        // still running. The 1667th move brings the stamina to zero.
        moves(c_->picture5, 1666 - 35);
        QVERIFY(c_->label7->isHidden());
        moves(c_->picture5, 1);
        QCOMPARE(f_->services.sounds->played().last(), QStringLiteral("complete"));
        QCOMPARE(c_->label9->text(), QStringLiteral("vevuさんの体力 : 0.0%"));
        QCOMPARE(c_->label7->text(), QStringLiteral("ＧＡＭＥ　ＣＬＥＡＲ！！"));
        QVERIFY(!c_->label7->isHidden());
        // After a win the sprites are hidden and disabled.
        QVERIFY(c_->image5[0]->isHidden() && !c_->image5[0]->isEnabled());
        QVERIFY(!c_->picture5->isEnabled());
        QCOMPARE(game().finalScore(), 400);
        QVERIFY(log.lines().contains(
            QStringLiteral("*02やったぁ～！*01モンスターをvevuさんから守ったよっ！！*Reスコアは、"
                           "残り時間×１０＋残りモンスター数×５０だから、*Re全部で、400点だね。")));

        // The calls are recorded in order: the first name prompt, then the warning about the empty
        // name.
        const QList<DialogCall>& calls = f_->services.dialogs->calls();
        QCOMPARE(calls.first().text,
                 QStringLiteral("見事に１位に輝きました！！\r\n名前を入力して下さい。"));
        QVERIFY(calls.first().initial.isEmpty());
        QCOMPARE(calls[1].text, QStringLiteral("名前を入力して下さい！"));
        QCOMPARE(calls[1].icon, MsgIcon::Warning);
        const MainState& s = f_->form().state();
        // Indices 1 to 3 hold first to third place, as the spoken table below lists them.
        QCOMPARE(s.highScore, (std::array<int, 4>{0, 400, 100, 50}));
        QCOMPARE(s.highName[1], QStringLiteral("Tester"));
        QCOMPARE(s.highName[3], QStringLiteral("ニャー"));

        c_->m4HighS->trigger();
        QCOMPARE(f_->spoken(),
                 QStringLiteral("*09…えっと今のハイスコアは、*Re*01１位　400点 --- Tester*Re２位　"
                                "100点 --- ピクシー*Re３位　50点 --- ニャー　…だよ。"));

        // A won game ends with a tip.
        f_->services.random->push(0.9999);
        c_->command21->click();
        QCOMPARE(f_->spoken(),
                 QStringLiteral(
                     "*01シフトキーを押しながら私をクリックすると、*Re文字の色が変るんだって。"));
    }

    void threeCapturesLoseAndAPauseFreezesThePlay() {
        unlockAndStart();
        SpeechLog log(f_->app());

        // A capture comes after 34 background moves. In the winning test, a touch after 33 moves
        // took nothing.
        moves(c_->picture5, 34);
        moves(c_->image5[0], 1);
        QCOMPARE(game().monstersLeft(), 2);
        moves(c_->image5[1], 1);  // right after a capture: nothing
        QCOMPARE(game().monstersLeft(), 2);

        // Paused: moves, touches and the clock change nothing.
        press(c_->picture5, Qt::RightButton);
        QVERIFY(game().paused());
        QCOMPARE(f_->spoken(), QStringLiteral("*01★　休憩中…　★"));
        QVERIFY(!c_->timer3->isActive());
        const double stamina = game().stamina();
        // The 50 moves made while paused do not count toward the next capture, so 34 more are
        // needed after resuming.
        moves(c_->picture5, 50);
        moves(c_->image5[1], 1);
        QCOMPARE(game().stamina(), stamina);
        QCOMPARE(game().monstersLeft(), 2);
        press(c_->picture5, Qt::RightButton);
        QVERIFY(!game().paused());
        QVERIFY(c_->timer3->isActive());
        QCOMPARE(c_->label1->text(), QStringLiteral("頑張ってね！"));

        moves(c_->picture5, 34);
        moves(c_->image5[3], 1);
        QCOMPARE(game().monstersLeft(), 1);
        // The second capture marks the second indicator.
        QCOMPARE(c_->image9[1]->picture(), c_->image10[3]->picture());
        QCOMPARE(c_->label1->text(), QStringLiteral("ピクシーも連れて行かれちゃったよ…。\r\n"
                                                    "残りはミミニャーだけだよ。頑張って！"));
        moves(c_->picture5, 34);
        moves(c_->image5[4], 1);
        QCOMPARE(game().monstersLeft(), 0);
        QCOMPARE(c_->image9[2]->picture(), c_->image10[3]->picture());
        QCOMPARE(
            log.lines().last(),
            QStringLiteral("*03…ミミニャーも連れていかれちゃった…。*Re*08…これでモンスターは全て、"
                           "*Revevuさんに連れて行かれちゃったよ…。*03"));
        QCOMPARE(c_->label7->text(), QStringLiteral("ＧＡＭＥ　ＯＶＥＲ！！"));
        QVERIFY(!c_->picture5->isEnabled());
        // After the last capture all five sprites show the caught look and are disabled.
        for (int i = 0; i < 5; ++i)
            QVERIFY(looksCaught(i) && !c_->image5[i]->isEnabled());

        // The sprites blink until END.
        game().tick();
        // Each tick flips the look: the first tick clears it and the second brings it back.
        QVERIFY(!looksCaught(0) && !looksCaught(4));
        game().tick();
        QVERIFY(looksCaught(0) && looksCaught(4));
        QCOMPARE(game().finalScore(), 0);
        c_->command21->click();
        QCOMPARE(f_->spoken(), QStringLiteral("*01*01ゲームを終了したよ。"));
        // END enables the picture area again.
        QVERIFY(c_->picture5->isEnabled());
    }

    void theTimeRunsOutAndAPauseGivesItsSecondsBack() {
        f_->services.clock->setMonotonicMs(7'000'000'000'900);
        unlockAndStart();
        SpeechLog log(f_->app());

        // 35 of the 45 seconds have passed, leaving 10. That turns the time caption red, while the
        // stamina caption stays black.
        f_->services.clock->advanceMs(35'000);
        game().tick();
        QCOMPARE(c_->label10->text(), QStringLiteral("残り時間 : 10秒"));
        QCOMPARE(c_->label1->text(), QStringLiteral("残り１０秒だよ！頑張って！！"));
        QCOMPARE(log.lines().last(), QStringLiteral("*03"));
        QCOMPARE(textColour(c_->label10), QColor(255, 0, 0));
        QCOMPARE(textColour(c_->label9), QColor(0, 0, 0));

        // The 100 seconds that pass while paused are not counted: after resuming, the tick still
        // shows 10 seconds.
        press(c_->picture5, Qt::RightButton);
        f_->services.clock->advanceMs(100'000);
        press(c_->picture5, Qt::RightButton);
        game().tick();
        QCOMPARE(c_->label10->text(), QStringLiteral("残り時間 : 10秒"));

        f_->services.clock->advanceMs(10'000);
        // The single scripted draw is used when the time runs out.
        f_->services.random->push(0.5);
        game().tick();
        QCOMPARE(c_->label10->text(), QStringLiteral("残り時間 : 0秒"));
        QCOMPARE(f_->services.sounds->played().last(), QStringLiteral("alarm-clock-elapsed"));
        QCOMPARE(log.lines().last(), QStringLiteral("*03…もうちょっとなんだけどね…。*Re*"
                                                    "01今度こそ頑張ってクリアを目指そうね。"));
        // Running out of time ends the game like a loss: the picture area is disabled and every
        // sprite shows the caught look.
        QCOMPARE(c_->label7->text(), QStringLiteral("ＴＩＭＥ　ＯＶＥＲ！！"));
        QVERIFY(!c_->picture5->isEnabled());
        for (int i = 0; i < 5; ++i)
            QVERIFY(looksCaught(i) && !c_->image5[i]->isEnabled());
        c_->command21->click();
        QCOMPARE(f_->spoken(), QStringLiteral("*01*01ゲームを終了したよ。"));
    }
};

QTEST_MAIN(GameTest)
#include "game_test.moc"
