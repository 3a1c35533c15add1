// The alarm of the talk menu: setting, replacing and switching it off, and the one box per ringing.

#include <QAction>
#include <QLabel>
#include <QtTest>

#include "app_fixture.h"
#include "speech/questions.h"
#include "speech/speech_view.h"
#include "window/controls.h"
#include "window/form1.h"

using namespace mofu;

// Drives the talk menu's alarm item through an AppFixture whose clock and dialogs the test
// controls, then checks the item's tag, the mascot's spoken line and the message boxes that were
// recorded. Each test gets a fresh fixture from init, which writes default settings before start,
// and cleanup drops it, so no alarm carries over from one test to the next. tickAt moves the clock
// and then runs one speech blink tick by hand. alarmBoxes counts recorded messages by their title.
// Dialog answers are queued with expectInput or expectMessage before the action that opens them.
class AlarmTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppFixture> f_;
    // The alarm item of the talk menu; its tag holds the alarm as shown, "OFF" when none is set.
    QAction* item() { return f_->form().controls().m4Alarm; }
    QString alarm() { return tagOf(item()); }
    // Sets the clock to `time` on one fixed day, then runs a single blink tick, so the alarm is
    // checked at exactly that moment.
    void tickAt(const QTime& time) {
        f_->services.clock->setNow(QDateTime(QDate(2026, 12, 12), time));
        f_->app().speech().blinkTick();
    }
    // Counts every recorded box with the alarm title over the whole log, so the checks below
    // compare running totals (1, then 2) across ticks.
    int alarmBoxes() {
        int n = 0;
        for (const DialogCall& call : f_->services.dialogs->messages())
            if (call.title == QStringLiteral("アラーム時刻")) ++n;
        return n;
    }

private slots:
    void init() {
        f_ = std::make_unique<AppFixture>();
        f_->writeDefaultSettings();
        f_->start();
    }
    void cleanup() { f_.reset(); }

    // 18:00 typed into the box is shown as 6:0:0 午後: hour 18 becomes 6 with the afternoon mark,
    // and minutes and seconds are not padded.
    void setsTheAlarmAndRingsOncePerDay() {
        QCOMPARE(alarm(), QString("OFF"));
        f_->services.dialogs->expectInput("アラームの設定", "18:00");
        item()->trigger();
        QCOMPARE(f_->services.dialogs->calls().last().initial, QString("OFF"));
        QCOMPARE(alarm(), QString("6:0:0 午後"));
        QCOMPARE(
            f_->spoken(),
            QString(
                "*01アラームの時間を、6:0:0 午後 に設定したよ。*Re時間になったら教えるね。*16"));

        tickAt(QTime(17, 59, 59));
        QCOMPARE(alarmBoxes(), 0);
        // The box's answer is queued before the tick at 18:00:00 because the dialogs answer from
        // that queue.
        f_->services.dialogs->expectMessage("アラーム時刻", MsgResult::Ok);
        tickAt(QTime(18, 0, 0));
        tickAt(QTime(18, 0, 0));  // twenty ticks fall in the same second: one box
        QCOMPARE(alarmBoxes(), 1);
        const DialogCall box = f_->services.dialogs->messages().last();
        QCOMPARE(box.text, QString("アラームを設定した時間だよ！！"));
        QVERIFY(box.systemModal);
        // One second later the time no longer matches, so the count stays at 1.
        tickAt(QTime(18, 0, 1));
        QCOMPARE(alarmBoxes(), 1);
        // The next day at the same time it rings again.
        f_->services.dialogs->expectMessage("アラーム時刻", MsgResult::Ok);
        // The same time on the next day rings again, so whatever holds back a repeat within one
        // second does not block the next day.
        f_->services.clock->setNow(QDateTime(QDate(2026, 12, 13), QTime(18, 0, 0)));
        f_->app().speech().blinkTick();
        QCOMPARE(alarmBoxes(), 2);
    }

    // Each row gives what is typed, the tag afterwards and the spoken line. An empty line means
    // the speech must stay as it was, as when the box is cancelled with an empty answer.
    void answers_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("alarm");
        QTest::addColumn<QString>("line");
        QTest::newRow("off") << "off"
                             << "OFF"
                             << "*01アラームの設定は解除されたよ。";
        QTest::newRow("cancel") << ""
                                << "OFF"
                                << "";
        QTest::newRow("not a time")
            << "soon"
            << "OFF"
            << "*04…時間が正しく入力されていないから、*Re*03アラームの設定ができないみたい。";
    }

    void answers() {
        QFETCH(QString, typed);
        QFETCH(QString, alarm);
        QFETCH(QString, line);
        // Taken before the trigger so that the cancel row can require the speech to be unchanged.
        const QString before = f_->spoken();
        f_->services.dialogs->expectInput("アラームの設定", typed);
        item()->trigger();
        QCOMPARE(this->alarm(), alarm);
        QCOMPARE(f_->spoken(), line.isEmpty() ? before : line);
    }

    // Triggering while an alarm is set asks a question (questionCode 0, answer labels shown)
    // instead of opening the box. answer(0) opens the box with the old alarm as its initial text;
    // answer(1) cancels.
    void replacingAsksFirst() {
        f_->services.dialogs->expectInput("アラームの設定", "7:00");
        item()->trigger();
        item()->trigger();
        QCOMPARE(f_->form().state().questionCode, 0);
        QCOMPARE(f_->spoken(),
                 QString("*01もうアラームは、7:0:0 午前 "
                         "に、*Re設定されているよ。*Re前のを消して、新しくアラームを設定する？"));
        QVERIFY(f_->find<QLabel>("Label2(0)")->isVisible());

        // "はい": the box opens with the old alarm, and confirming it unchanged keeps it.
        f_->services.dialogs->expectInput("アラームの設定", "7:0:0 午前");
        f_->app().questions().answer(0);
        QCOMPARE(f_->services.dialogs->calls().last().initial, QString("7:0:0 午前"));
        QCOMPARE(alarm(), QString("7:0:0 午前"));

        item()->trigger();
        f_->app().questions().answer(1);
        QCOMPARE(f_->spoken(), QString("*01アラームの再設定はキャンセルされたよ。"));
        QCOMPARE(alarm(), QString("7:0:0 午前"));
    }

    void ringingRestoresAMinimisedWindow() {
        f_->services.dialogs->expectInput("アラームの設定", "8:31");
        item()->trigger();
        f_->form().showMinimized();
        bool restoredFirst = false;
        // The hook runs as the box opens, so it records whether the window was restored before the
        // box came up.
        f_->services.dialogs->setOnDialog(
            [&](const DialogCall&) { restoredFirst = !f_->form().isMinimized(); });
        f_->services.dialogs->expectMessage("アラーム時刻", MsgResult::Ok);
        tickAt(QTime(8, 31, 0));
        QVERIFY(restoredFirst);
    }
};

QTEST_MAIN(AlarmTest)
#include "alarm_test.moc"
