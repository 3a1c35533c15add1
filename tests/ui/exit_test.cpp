// The end of the program: the exit question, the save of "Mofu.ini" on "はい", the read-only
// settings file, and the session's end that asks and saves nothing.

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include "app_fixture.h"
#include "platform/profile.h"
#include "settings/settings.h"
#include "speech/questions.h"
#include "window/controls.h"
#include "window/form1.h"
#include "window/outer_placement.h"

using namespace mofu;

namespace {

// The exact line spoken when the exit question opens, markers included. It is compared both after
// the Command10 button and after a refused window close, so both paths must produce identical
// text.
const QString kExitQuestion = QStringLiteral("*14…え～！！*Reもう終わっちゃうの！？");

// Returns the whole file, or an empty array when it cannot be opened, so a missing file reads the
// same as an empty one. Tests take a snapshot before an action and compare it afterwards to prove
// Mofu.ini was or was not rewritten.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the open question by clicking the label at `index` of the Label2 control array. In these
// tests index 0 closes and saves, and index 1 leaves the program running.
void clickAnswer(AppFixture& f, int index) {
    QTest::mouseClick(f.find<QLabel>(arrayName("Label2", index)), Qt::LeftButton);
}

// Every window of the program is closed.
bool allClosed(App& app) {
    // Asks the App for all of its windows rather than only Form1, so a chooser or any other window
    // still showing makes the check fail.
    for (QWidget* window : app.windows())
        if (window->isVisible()) return false;
    return true;
}

}  // namespace

// Each slot builds its own AppFixture, writes settings and starts the program, so no window, file
// or answer queue is carried from one test to the next. Qt Test feeds the rows of each _data slot
// to the slot of the same name.
class ExitTest : public QObject {
    Q_OBJECT

private slots:
    // Command10 asks instead of quitting. The question is spoken, questionCode becomes
    // QuestionExit, both answer labels appear, and Command10 is disabled so it cannot open a
    // second question.
    void exitButtonAsks() {
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        f.find<QToolButton>("Command10")->click();
        QCOMPARE(f.spoken(), kExitQuestion);
        QCOMPARE(f.form().state().questionCode, int(QuestionExit));
        QVERIFY(f.find("Label2(0)")->isVisible());
        QVERIFY(f.find("Label2(1)")->isVisible());
        QVERIFY(!f.find("Command10")->isEnabled());
        QVERIFY(f.form().isVisible());
    }

    void secondCloseRequestRepeatsTheQuestion() {
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        // The snapshot is taken before either close request, so the final comparison covers both
        // of them.
        const QByteArray before = readAll(f.path("Mofu.ini"));
        // close() returns false because the close request is turned into the exit question rather
        // than accepted.
        QVERIFY(!f.form().close());
        // Finishing the typed line first shows that a second request, made once the question is
        // fully shown, is still refused. It leaves the same line and code and does not stack
        // another question.
        f.finishTyping();
        QVERIFY(!f.form().close());
        QVERIFY(f.form().isVisible());
        QCOMPARE(f.spoken(), kExitQuestion);
        QCOMPARE(f.form().state().questionCode, int(QuestionExit));
        QVERIFY(f.find("Label2(0)")->isVisible());
        QCOMPARE(readAll(f.path("Mofu.ini")), before);

        // One answer ends it.
        clickAnswer(f, 0);
        // A single answer of 0 closes every window, not only the main form.
        QVERIFY(allClosed(f.app()));
    }

    void noLeavesTheFileAlone() {
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        const QByteArray before = readAll(f.path("Mofu.ini"));
        f.find("Command19(0)")->setToolTip(f.appFolder());  // a save would change the file
        // askExit opens the same question as the button, without going through the button's click.
        f.app().askExit();
        clickAnswer(f, 1);
        // The file is byte for byte the same despite the changed tooltip. The form is still shown
        // and Command10 is enabled again, so answering 1 releases the question's lock.
        QCOMPARE(readAll(f.path("Mofu.ini")), before);
        QVERIFY(f.form().isVisible());
        QVERIFY(f.find("Command10")->isEnabled());
    }

    void yesSavesTheLiveSettingsAndCloses() {
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        // The form is moved and resized, and frameGeometry is read afterwards. The expected Size
        // values therefore describe the outer frame, not only the client area.
        f.form().move(40, 30);
        f.form().resize(600, 420);
        const QRect frame = f.form().frameGeometry();
        const QString jump = f.makeFolder("jump here");
        // The saved Path2 must equal this tooltip, which shows that the save reads the live button
        // state rather than the values loaded at start-up.
        f.find("Command19(1)")->setToolTip(jump);

        f.app().askExit();
        clickAnswer(f, 0);
        QVERIFY(allClosed(f.app()));
        // A save that succeeds shows no message box.
        QVERIFY(f.services.dialogs->messages().isEmpty());

        const QByteArray bytes = readAll(f.path("Mofu.ini"));
        // A raw byte check of the section header and of the key on CRLF lines with a space after
        // "=". The value comparisons below do not look at this layout.
        QVERIFY(bytes.contains("[Words Speed]\r\nSpeed= 3\r\n"));
        const ProfileReader ini(bytes);
        // Each row holds section, key and expected value. The four Size rows are the frame's pixel
        // values times 15, and State "0" is the normal window state.
        const QList<QStringList> expected{
            {"Words Speed", "Speed", "3"},
            {"Jump Command", "Path1", "No"},
            {"Jump Command", "Path2", jump},
            {"Jump Command", "Path3", "No"},
            {"Launcher", "Command2", "No"},
            {"Game", "Score1", "100"},
            {"Game", "Name3", "ハム"},
            {"Game", "Visible", "False"},
            {"Size", "Left", QString::number(frame.x() * 15)},
            {"Size", "Top", QString::number(frame.y() * 15)},
            {"Size", "Width", QString::number(frame.width() * 15)},
            {"Size", "Height", QString::number(frame.height() * 15)},
            {"Size", "State", "0"},
            {"Option", "FileKB", "KB"},
            {"Option", "Zoom", "3"},
            {"Option", "Timer", "3"},
            {"Etc", "AllSize", "0"},
        };
        // QVERIFY2 prints the value actually read, so a failure names the key and what the file
        // held.
        for (const QStringList& key : expected)
            QVERIFY2(ini.value(key[0], key[1]) == key[2],
                     qPrintable(key[0] + "/" + key[1] + " = " + ini.value(key[0], key[1])));
        // Worked number: the form was moved to x = 40, and 40 × 15 = 600.
        QCOMPARE(frame.x() * 15, 600);  // the window really was where the file says
    }

    // Each row holds a window state and the State value the save must write for it: maximised
    // gives "2" and minimised gives "1".
    void yesWhileNotNormalKeepsTheNormalBounds_data() {
        QTest::addColumn<Qt::WindowState>("state");
        QTest::addColumn<QString>("stored");
        QTest::newRow("maximised") << Qt::WindowMaximized << "2";
        QTest::newRow("minimised") << Qt::WindowMinimized << "1";
    }

    void yesWhileNotNormalKeepsTheNormalBounds() {
        QFETCH(Qt::WindowState, state);
        QFETCH(QString, stored);
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        // QTRY_VERIFY polls until the outer placement stops settling, so the frame read next is
        // the final normal geometry.
        QTRY_VERIFY(!f.form().outerPlacement().settling());
        const QRect normal = f.form().frameGeometry();
        // The first run's size, grown to the smallest the layout allows.
        QCOMPARE(normal.size(), QSize(609, 446));
        f.form().setWindowState(state);
        // Only maximising is waited on, until the frame visibly changes. The Left, Top, Width and
        // Height checked below must still come from `normal`, not from the enlarged frame.
        if (state == Qt::WindowMaximized) QTRY_VERIFY(f.form().frameGeometry() != normal);
        f.app().askExit();
        clickAnswer(f, 0);
        QVERIFY(allClosed(f.app()));

        // The file is read back from disk after the program closed, so it shows what the save
        // actually wrote.
        const ProfileReader ini = ProfileReader::fromFile(f.path("Mofu.ini"));
        QCOMPARE(ini.value("Size", "State"), stored);
        // Each bound is the normal frame's pixel value times 15. For example, a normal x of 10
        // would be stored as "150".
        QCOMPARE(ini.value("Size", "Left"), QString::number(normal.x() * 15));
        QCOMPARE(ini.value("Size", "Top"), QString::number(normal.y() * 15));
        QCOMPARE(ini.value("Size", "Width"), QString::number(normal.width() * 15));
        QCOMPARE(ini.value("Size", "Height"), QString::number(normal.height() * 15));
    }

    // The frame this platform reports is known only once the window is shown: the bounds are
    // applied again then, and run after run the window keeps its size and place.
    void boundsSurviveRuns() {
        // The expected Size strings, in the same order as `keys`.
        const QStringList size{"1500", "1200", "9600", "7200"};
        const QStringList keys{"Left", "Top", "Width", "Height"};
        // A settings file is built in memory from an empty ProfileReader, and then its four bounds
        // are overridden. Saving it through saveSettings gives the same format the program writes
        // on "はい".
        LiveSettings live = liveSettingsFrom(loadSettings(
            ProfileReader(), {800 * 15, 600 * 15}, [](const QString&) { return false; }, {}));
        live.left = 1500;
        live.top = 1200;
        live.width = 9600;
        live.height = 7200;
        ProfileWriter writer;
        saveSettings(live, writer);
        QByteArray file = writer.toBytes();
        // Three runs, each a fresh fixture started from the file the previous run saved, so any
        // drift in the read–show–save round trip would build up and fail a later run.
        for (int run = 1; run <= 3; ++run) {
            AppFixture f;
            f.writeFile("Mofu.ini", file);
            f.start();
            QTRY_VERIFY(!f.form().outerPlacement().settling());
            // Worked numbers: 1500 / 15 = 100, 1200 / 15 = 80, 9600 / 15 = 640 and 7200 / 15 = 480
            // give QRect(100, 80, 640, 480).
            QCOMPARE(f.form().frameGeometry(), QRect(100, 80, 640, 480));
            f.finishTyping();
            f.app().askExit();
            clickAnswer(f, 0);
            // `file` is replaced by what this run saved, and that becomes the next run's starting
            // file.
            file = readAll(f.path("Mofu.ini"));
            const ProfileReader ini(file);
            for (int i = 0; i < keys.size(); ++i)
                QVERIFY2(ini.value("Size", keys[i]) == size[i],
                         qPrintable(QStringLiteral("run %1: %2=%3")
                                        .arg(run)
                                        .arg(keys[i], ini.value("Size", keys[i]))));
        }
    }

    void readOnlySettingsFileIsReportedAndKept() {
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        const QString ini = f.path("Mofu.ini");
        const QByteArray before = readAll(ini);
        // Every write permission is removed, so the save on answer 0 cannot write the file.
        QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        f.find("Command19(0)")->setToolTip(f.appFolder());  // a save would change the file

        // The fake dialogs are given their answer in advance for a box with this title, so the
        // answer does not block the test.
        f.services.dialogs->expectMessage("Mofu.iniの書き込みエラー", MsgResult::Ok);
        f.app().askExit();
        clickAnswer(f, 0);
        const QList<DialogCall> boxes = f.services.dialogs->messages();
        // Exactly one box appears: the write failure is reported once, with the fixed text, icon
        // and button checked below.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QString("Mofu.iniの書き込みエラー"));
        QCOMPARE(boxes[0].text,
                 QString("設定ファイル『 Mofu.ini 』が、\r\n"
                         "読み取り専用ファイルになっていて、データを保存できません。\r\n"
                         "読み取り専用のチェックを外して、次回から起動して下さい。"));
        QCOMPARE(boxes[0].icon, MsgIcon::Information);
        QCOMPARE(boxes[0].buttons, MsgButtons::Ok);
        // The file keeps its old bytes, and the program still closes after the report instead of
        // staying open.
        QCOMPARE(readAll(ini), before);
        QVERIFY(allClosed(f.app()));
    }

    // Each row sets whether the exit question is already open when the session ends.
    void sessionEndAsksAndSavesNothing_data() {
        QTest::addColumn<bool>("questionOpen");
        QTest::newRow("idle") << false;
        QTest::newRow("exit question open") << true;
    }

    void sessionEndAsksAndSavesNothing() {
        QFETCH(bool, questionOpen);
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        const QByteArray before = readAll(f.path("Mofu.ini"));
        f.find("Command19(0)")->setToolTip(f.appFolder());  // a save would change the file
        if (questionOpen) f.app().askExit();
        // The current line is recorded so the test can show that endSession speaks nothing new.
        const QString said = f.spoken();

        f.app().endSession();
        // Even with the changed tooltip, the session end writes nothing, shows no box and closes
        // every window whether or not the question was open.
        QCOMPARE(readAll(f.path("Mofu.ini")), before);
        QVERIFY(f.services.dialogs->messages().isEmpty());
        QCOMPARE(f.spoken(), said);
        QVERIFY(allClosed(f.app()));
        // The process is ended exactly once, with status 0.
        QCOMPARE(f.services.process->statuses(), QList<int>{0});
    }
};

QTEST_MAIN(ExitTest)
#include "exit_test.moc"
