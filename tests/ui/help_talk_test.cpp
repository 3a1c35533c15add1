// The right-button help texts of the main window's controls, and the talk menu's time and date.

#include <QAbstractScrollArea>
#include <QAction>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include "app_fixture.h"
#include "speech_log.h"
#include "test_pictures.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"

using namespace mofu;

namespace {

// Shared by the tests that check whether the picture area's help was spoken or held back.
const QString kViewportHelp = QStringLiteral(
    "*10読み込んだ画像はここに表示されるの。*Re*01上のコマンドでいろんな編集もできるよ。*16");
const QString kGaugeHelp = QStringLiteral(
    "*01画像のファイルサイズを*Reフロッピーディスクのサイズによって表示するよ。*"
    "Re最高５枚分まで表示できるんだ。");
const QString kBarsHelp = QStringLiteral(
    "*01画像の色情報をグラフで表示するんだよ。*Reデジタル表示に戻る時は、ココをクリックしてね。*"
    "16");

// Stopping Timer2 right after start leaves only the draws the test pushes, which is what allows
// the check that exactly one draw was used.
void startQuietly(AppFixture& f, const QString& commandLine = QString()) {
    f.writeDefaultSettings();
    f.start(commandLine);
    // The blink timer draws random numbers too; the tests script every draw themselves.
    f.find<QTimer>("Timer2")->stop();
}

// Sends a press and a release at (2, 2). For a scroll area the events go to its viewport, because
// a press on the frame would not reach the list.
void press(QWidget* control, Qt::MouseButton button, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    // A list takes its clicks on its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) control = area->viewport();
    QTest::mousePress(control, button, keys, QPoint(2, 2));
    QTest::mouseRelease(control, button, keys, QPoint(2, 2));
}

}  // namespace

class HelpTalkTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a control's object name, the button, whether summing mode (Check2's tag) is
    // on, and the lines expected. An empty list means the press says nothing.
    void pressGivesHelp_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("summing");
        QTest::addColumn<QStringList>("said");
        const auto row = [](const char* tag, const char* control, Qt::MouseButton button,
                            QStringList said, bool summing = false) {
            // The values are streamed in the same order as the columns were added. Summing is off
            // unless a row asks for it.
            QTest::newRow(tag) << QString(control) << button << summing << said;
        };
        const Qt::MouseButton right = Qt::RightButton;
        const Qt::MouseButton middle = Qt::MiddleButton;

        // toolbar
        row("exit", "Command10", right,
            {"*03私とサヨナラしたい時はここをクリックしてね。*Re*"
             "04右上の『×』を押してもおんなじだよ。"});
        row("settings", "Command25", right,
            {"*01ランチャーの設定をしたり、*Re表示するファイルの種類を設定したりする、*"
             "Re設定ウインドウを開くのよ。"});
        row("hidden game spot", "Image4", right, {"*07………。"});
        // With no file loaded the delete button is disabled, so its help is not spoken.
        row("delete, disabled without a file", "Command6", right, {});

        // inspector column
        row("zoom up", "Command8", right,
            {"*10拡大率を上げるボタンだよ。*Re*01最高５倍まで上げられるよ。"});
        row("size label", "Label3", right,
            {"*10いま表示中の画像のファイルサイズが表示されているよ。*Re*"
             "01単位はＭＢとＫＢとＢから選べるから、*Reクリックして変更してね。"});
        // The same label gives a different text when summing mode is on.
        row("size label, summing", "Label3", right,
            {"*10今選択中の全ての画像のファイルサイズが表示されているの。*Re*"
             "01単位はＭＢとＫＢとＢから選べるから、*Reクリックして変更してね。"},
            true);
        row("gauge, right", "Picture6", right, {kGaugeHelp});
        row("gauge, middle", "Picture6", middle, {kGaugeHelp});
        row("colour bars, middle", "Label8", middle, {kBarsHelp});
        row("colour numbers, right", "Label5", right,
            {"*01いまカーソルのある座標の色情報が表示されるの。*Re左から赤,緑,"
             "青の順番になってるよ。*"
             "Reクリックしてアナログ表示に変換できるの。"});
        // The middle button on the numbers says nothing, even though the right button there gives
        // help.
        row("colour numbers, middle", "Label5", middle, {});

        // picture area
        row("viewport", "Picture5", right, {kViewportHelp});

        // lists and bottom bar
        row("file list", "File1", right,
            {"*01いま開いているフォルダの中の画像が、*Re一覧表示されてるよ。*"
             "Re実際に絵を見るにはファイル名をクリックしてね。"});
        row("folder list", "Dir1", right, {});
        row("jump without a path, disabled", "Command19(0)", right, {});
        row("first set-jump", "Command20(0)", right,
            {"*10今表示しているパスを、*Re*011番のジャンプパスに設定するよ。"});
        row("third set-jump", "Command20(2)", right,
            {"*10今表示しているパスを、*Re*013番のジャンプパスに設定するよ。"});
        row("path box", "Text1", right,
            {"*01いま指定されてるパスはここに書いてあるの。*"
             "Reキーボードから直接パスを入力して、*Reジャンプする事だってできるのよ。"});
        row("path box, middle", "Text1", middle, {});
    }

    void pressGivesHelp() {
        QFETCH(QString, control);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, summing);
        QFETCH(QStringList, said);
        AppFixture f;
        startQuietly(f);
        // The summing mode is set before the press, since Label3's help depends on it.
        setTag(f.find<QObject>("Check2"), summing ? "1" : "0");
        SpeechLog log(f.app());

        QWidget* widget = f.find(control);
        QVERIFY(widget);
        press(widget, button);
        // The whole list is compared, so any extra line fails the row. The last line must also be
        // the one currently spoken.
        QCOMPARE(log.lines(), said);
        if (!said.isEmpty()) QCOMPARE(f.spoken(), said.last());
    }

    void otherButtonsKeepTheirOwnWork() {
        AppFixture f;
        startQuietly(f);
        SpeechLog log(f.app());
        auto* numbers = f.find<ClickLabel>("Label5");

        // The left button on the numbers switches to the bars; the bars' left button back.
        press(numbers, Qt::LeftButton);
        // The left button on the numbers hides them. The left button on the bars shows them again
        // and gives no help.
        QVERIFY(numbers->isHidden());
        press(f.find("Label8"), Qt::LeftButton);
        QVERIFY(!numbers->isHidden());
        QVERIFY(!log.lines().contains(kBarsHelp));

        // The middle button still cycles the size label's unit, and its right button does not.
        auto* size = f.find<ClickLabel>("Label3");
        // The tag holds the current unit, so comparing tags shows whether a press changed the
        // unit.
        const QString unit = tagOf(size);
        press(size, Qt::RightButton);
        QCOMPARE(tagOf(size), unit);
        press(size, Qt::MiddleButton);
        QVERIFY(tagOf(size) != unit);

        // The gauge's left button brings the numbers back and says so, without its help.
        log.clear();
        press(f.find("Picture6"), Qt::LeftButton);
        QCOMPARE(log.lines(), QStringList{"*01ファイルサイズを数字によって表示するよ。"});
    }

    void viewportLeavesBackgroundAndGameToThemselves() {
        AppFixture f;
        startQuietly(f);
        SpeechLog log(f.app());
        QWidget* viewport = f.find("Picture5");

        // Control with Shift on the right button is left to the background handling. The two
        // presses after it must each give the help, hence the count of 2.
        press(viewport, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!log.lines().contains(kViewportHelp));
        // Any other modifiers with the right button still ask for the help.
        press(viewport, Qt::RightButton, Qt::ShiftModifier);
        press(viewport, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        QCOMPARE(log.lines().count(kViewportHelp), 2);

        // The game runs while its END button shows.
        log.clear();
        // Showing the END button on its own is enough for the picture area to hold back its help.
        f.find("Command21")->show();
        press(viewport, Qt::RightButton);
        QVERIFY(!log.lines().contains(kViewportHelp));
    }

    void fileControlsExplainThemselvesOnceAFileIsShown() {
        AppFixture f;
        const QString folder = f.makeFolder("pics");
        f.writeFile("pics/a.bmp", pictureBytes(QSize(20, 10), Qt::darkCyan));
        startQuietly(f, folder);
        SpeechLog log(f.app());
        // Selecting the entry loads the picture, which enables the delete button and shows the
        // picture and its name label. The log is cleared afterwards.
        clickEntry(f.find<FileList>("File1"), 0);
        log.clear();

        press(f.find("Command6"), Qt::RightButton);
        press(f.find("Picture1"), Qt::RightButton);
        press(f.find("Label7"), Qt::RightButton);
        // The test's home has a trash, so deleted pictures can be brought back.
        QCOMPARE(
            log.lines(),
            (QStringList{"*10選択されているファイルを*01削除するボタンだよ。*Re*"
                         "04削除した画像はゴミ箱に入るから、*Re*01あとで戻すこともできるよ。*07",
                         "*10これが今読み込んでいる画像なの、*Re*01マウスをドラッグして、*"
                         "Re画像を動かす事ができるのよ。",
                         "*16いま表示している画像のファイル名が書いてあるよ。"}));
    }

    // Each row gives the talk action's object name, the clock time, the one random draw, and the
    // line expected. In these rows, draws below 0.5 give the first text and draws of 0.5 and above
    // give the second. 00:05 is read as 12 o'clock AM.
    void timeAndDateFromTheClock_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<double>("r");
        QTest::addColumn<QString>("said");
        QTest::newRow("time after midnight, text 0")
            << "M4_Time" << QDateTime(QDate(2024, 3, 20), QTime(0, 5)) << 0.0
            << "*09…えっと、今の時間は、*Re*01午前 12時 5分よ。";
        QTest::newRow("time after noon, text 1")
            << "M4_Time" << QDateTime(QDate(2024, 3, 20), QTime(13, 7)) << 0.5
            << "*01今の時間は、午後 1時 7分よ！*Re*01予定があるなら早めに準備しようね。*16";
        QTest::newRow("vernal equinox, text 1")
            << "M4_Date" << QDateTime(QDate(2002, 3, 21), QTime(9, 0)) << 0.75
            << "*03今日は、春分の日だよ。*Re*01だんだん暖かくなってきたなぁ～って思わない？*16";
        QTest::newRow("plain day, text 1")
            << "M4_Date" << QDateTime(QDate(1998, 2, 1), QTime(23, 59)) << 0.99
            << "*01今日はねぇ～、*Re1998年 2月 1日だよ。*16";
        QTest::newRow("plain day, text 0")
            << "M4_Date" << QDateTime(QDate(2002, 3, 20), QTime(12, 0)) << 0.25
            << "*04…えっと…、*Re*01今日は、2002年 3月 20日 だよ。";
    }

    void timeAndDateFromTheClock() {
        QFETCH(QString, item);
        QFETCH(QDateTime, now);
        QFETCH(double, r);
        QFETCH(QString, said);
        AppFixture f;
        startQuietly(f);
        SpeechLog log(f.app());
        // The clock and the draw are set before the action fires, since it reads both.
        f.services.clock->setNow(now);
        f.services.random->push(r);

        // The action is looked up by object name among the children of the talk menu.
        auto* action = f.find<QMenu>("M4_MofuSpeek")->findChild<QAction*>(item);
        QVERIFY(action);
        action->trigger();
        QCOMPARE(log.lines(), QStringList{said});
        // Exactly the one pushed draw has been used.
        QCOMPARE(f.services.random->remaining(), 0);
    }
};

QTEST_MAIN(HelpTalkTest)
#include "help_talk_test.moc"
