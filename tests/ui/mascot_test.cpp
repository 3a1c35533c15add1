// The mascot's own reactions to the mouse: the balloon's colour cycle, the talk menu with its
// startled cry, the balloon menu, and the speech-speed menu.

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include "app_fixture.h"
#include "speech/questions.h"
#include "speech_log.h"
#include "window/controls.h"
#include "window/form1.h"

using namespace mofu;

namespace {

const QString kCry = QStringLiteral("*17キャッ！*Re*03もう～びっくりさせないでよね。");

// Writes the default settings and, when gameVisible is set, rewrites the game's "Visible=False"
// entry in Mofu.ini to True before starting the program.
void startWithGame(AppFixture& f, bool gameVisible) {
    f.writeDefaultSettings();
    if (gameVisible) {
        QFile file(f.path("Mofu.ini"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        // Without this check a changed default would leave replace() with nothing to replace, and
        // the game would stay hidden without any sign.
        QVERIFY(bytes.contains("Visible=False"));
        bytes.replace("Visible=False", "Visible=True");
        f.writeFile("Mofu.ini", bytes);
    }
    f.start();
    // The blink timer draws random numbers too; the tests script every draw themselves.
    f.find<QTimer>("Timer2")->stop();
}

// Closes both the talk menu and the balloon menu; each test that opens one calls this before it
// ends.
void closeMenus(AppFixture& f) {
    for (const char* name : {"M4_MofuSpeek", "M_Mofu"})
        f.find<QMenu>(name)->close();
}

}  // namespace

class MascotTest : public QObject {
    Q_OBJECT

private slots:
    // Four Shift+left clicks on the mascot step the balloon text through yellow, cyan and green,
    // then back to white, so the cycle has four steps and ends where it began. The SpeechLog
    // callback samples the balloon colour at the moment each line is said, which shows that the
    // colour changes before its line is typed.
    void shiftClicksCycleTheBalloonColour() {
        AppFixture f;
        startWithGame(f, false);
        QWidget* balloon = f.find("Label1");
        QCOMPARE(textColour(balloon), QColor(255, 255, 255));
        QList<QColor> colourWhenSaid;
        SpeechLog log(f.app(), [&](const QString&) { colourWhenSaid.append(textColour(balloon)); });

        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(f.find("Picture2"), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(log.lines(),
                 (QStringList{"*01文字の色を黄色にしたよ！*16", "*01文字の色を水色にしたよ！*16",
                              "*01文字の色を緑色にしたよ！*16", "*01文字の色を元に戻したよ。*16"}));
        // Each line is typed in the colour it announces.
        QCOMPARE(colourWhenSaid, (QList<QColor>{QColor(255, 255, 0), QColor(0, 255, 255),
                                                QColor(0, 255, 0), QColor(255, 255, 255)}));
        QCOMPARE(textColour(balloon), QColor(255, 255, 255));
        // The Shift+left click only changes the colour and never opens the talk menu.
        QVERIFY(!f.find<QMenu>("M4_MofuSpeek")->isVisible());
    }

    // Shift+Ctrl and Shift+Alt are listed, so Shift must be the only modifier for a left click to
    // act.
    void otherLeftClicksDoNothing_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("keys");
        QTest::newRow("plain") << Qt::KeyboardModifiers(Qt::NoModifier);
        QTest::newRow("ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("shift+ctrl") << (Qt::ShiftModifier | Qt::ControlModifier);
        QTest::newRow("shift+alt") << (Qt::ShiftModifier | Qt::AltModifier);
    }

    void otherLeftClicksDoNothing() {
        QFETCH(Qt::KeyboardModifiers, keys);
        AppFixture f;
        startWithGame(f, false);
        SpeechLog log(f.app());
        QTest::mouseClick(f.find("Picture2"), Qt::LeftButton, keys);
        // A left click without Shift alone says nothing and leaves the colour at white.
        QCOMPARE(log.lines(), QStringList{});
        QCOMPARE(textColour(f.find("Label1")), QColor(255, 255, 255));
        QVERIFY(!f.find<QMenu>("M4_MofuSpeek")->isVisible());
    }

    void rightClickOpensTheTalkMenu_data() {
        QTest::addColumn<bool>("game");
        QTest::addColumn<QStringList>("visible");
        QTest::newRow("game off") << false << QStringList{"M4_Time", "M4_Date"};
        QTest::newRow("game on") << true
                                 << QStringList{"M4_Time", "M4_Date", "Sen2", "M4_Alarm",
                                                "M4_HighS"};
    }

    // Which actions show in the talk menu depends on whether the game is visible. Without the game
    // only the time and date questions are shown.
    void rightClickOpensTheTalkMenu() {
        QFETCH(bool, game);
        QFETCH(QStringList, visible);
        AppFixture f;
        startWithGame(f, game);
        // The right click takes one random draw. 0.5 lies outside the crying band of
        // startledCryOneTimeInTen, so no cry is spoken here.
        f.services.random->push(0.5);
        QTest::mouseClick(f.find("Picture2"), Qt::RightButton, Qt::ShiftModifier);
        auto* menu = f.find<QMenu>("M4_MofuSpeek");
        QVERIFY(menu->isVisible());
        QStringList shown;
        for (QAction* action : menu->actions())
            if (action->isVisible()) shown.append(action->objectName());
        QCOMPARE(shown, visible);
        QCOMPARE(f.find<QAction>("M4_Time")->text(), QString("今の時間は？"));
        QCOMPARE(f.find<QAction>("M4_Date")->text(), QString("今日の日付は？"));
        closeMenus(f);
    }

    // Only draws in [0.1, 0.2) cry: 0.099 and 0.2 are the edges just outside. That band is a tenth
    // of the range, which gives one time in ten.
    void startledCryOneTimeInTen_data() {
        QTest::addColumn<double>("draw");
        QTest::addColumn<bool>("cries");
        QTest::newRow("0") << 0.0 << false;
        QTest::newRow("0.099") << 0.099 << false;
        QTest::newRow("0.1") << 0.1 << true;
        QTest::newRow("0.15") << 0.15 << true;
        QTest::newRow("0.199") << 0.199 << true;
        QTest::newRow("0.2") << 0.2 << false;
        QTest::newRow("0.95") << 0.95 << false;
    }

    void startledCryOneTimeInTen() {
        QFETCH(double, draw);
        QFETCH(bool, cries);
        AppFixture f;
        startWithGame(f, false);
        SpeechLog log(f.app());
        f.services.random->push(draw);
        QTest::mouseClick(f.find("Picture2"), Qt::RightButton);
        // Each right click uses exactly one draw: none is left over and none is missing.
        QCOMPARE(f.services.random->remaining(), 0);
        QCOMPARE(log.lines(), cries ? QStringList{kCry} : QStringList{});
        QVERIFY(f.find<QMenu>("M4_MofuSpeek")->isVisible());  // the menu follows either way
        closeMenus(f);
    }

    void balloonMenuGreysTheSpeedDuringAQuestion_data() {
        QTest::addColumn<bool>("questionOpen");
        QTest::newRow("no question") << false;
        QTest::newRow("question open") << true;
    }

    // askExit opens a question; while it is open, the speed submenu stays in the balloon menu but
    // is greyed out.
    void balloonMenuGreysTheSpeedDuringAQuestion() {
        QFETCH(bool, questionOpen);
        AppFixture f;
        startWithGame(f, false);
        if (questionOpen) f.app().askExit();
        QTest::mouseClick(f.find("Label1"), Qt::RightButton);
        auto* menu = f.find<QMenu>("M_Mofu");
        QVERIFY(menu->isVisible());
        QCOMPARE(f.find<QMenu>("M_Speed")->menuAction()->isEnabled(), !questionOpen);
        QVERIFY(menu->actions().contains(f.find<QMenu>("M_Speed")->menuAction()));
        closeMenus(f);

        // A left click on the balloon opens nothing.
        QTest::mouseClick(f.find("Label1"), Qt::LeftButton);
        // The menu was closed above, so it is still hidden here only if the left click did not
        // reopen it.
        QVERIFY(!menu->isVisible());
    }

    // Speed 3 is the ticked one at start, with a 50 ms typing interval. Choosing it again says
    // nothing and leaves both the interval and the ticks unchanged.
    void choosingTheTickedSpeedSaysNothing() {
        AppFixture f;
        startWithGame(f, false);
        const QString greeting = f.spoken();
        f.find<QAction>("M1_Speed(3)")->trigger();
        QCOMPARE(f.spoken(), greeting);
        // Only item 3 is ticked afterwards.
        QCOMPARE(f.find<QTimer>("Timer1")->interval(), 50);
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(f.find<QAction>(arrayName("M1_Speed", i))->isChecked(), i == 3);
    }

    void slowerSpeedSaysOneOfTwoLines_data() {
        QTest::addColumn<double>("draw");
        QTest::addColumn<QString>("line");
        QTest::newRow("first") << 0.3 << "*01あっ、*04ゴメン、ちょっと速すぎた？*01";
        QTest::newRow("second") << 0.7 << "*01じゃあ、*07もうちょっとゆっくり喋るね。*01";
    }

    // Speed 5 sets the Timer1 interval to 90 ms and says one of two lines, picked by a single
    // draw: 0.3 gives the first line and 0.7 the second. Only the chosen item is ticked after the
    // change.
    void slowerSpeedSaysOneOfTwoLines() {
        QFETCH(double, draw);
        QFETCH(QString, line);
        AppFixture f;
        startWithGame(f, false);
        f.services.random->push(draw);
        f.find<QAction>("M1_Speed(5)")->trigger();
        QCOMPARE(f.find<QTimer>("Timer1")->interval(), 90);
        QCOMPARE(f.spoken(), line);
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(f.find<QAction>(arrayName("M1_Speed", i))->isChecked(), i == 5);
    }
};

QTEST_MAIN(MascotTest)
#include "mascot_test.moc"
