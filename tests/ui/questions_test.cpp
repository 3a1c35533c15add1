// The yes/no questions: the answers' hover look, the lock of the main window, and the
// dispatcher's common steps after an answer.

#include <QAccessible>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSet>
#include <QtTest>

#include "app_fixture.h"
#include "nav/navigator.h"
#include "speech/questions.h"
#include "speech_log.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"

using namespace mofu;

namespace {

// Exact speech of the exit question. The tests compare it with the speech log and with f.spoken()
// after askExit or a close request, so it must match the program's text character for character.
const QString kExitQuestion = QStringLiteral("*14…え～！！*Reもう終わっちゃうの！？");
// Spoken after "no" to the exit question. The tests expect it to be the only logged line after
// that answer, which is how they show that the picture load that follows says nothing.
const QString kRelief = QStringLiteral("*03*03よかった…*Re*01まだ、終わるには早すぎるもんね。*16");

// What the tests treat as an answer's hover state: its text colour and whether its font is bold.
// operator== lets QCOMPARE compare two looks directly.
struct Look {
    QColor colour;
    bool bold = false;
    bool operator==(const Look& other) const {
        return colour == other.colour && bold == other.bold;
    }
};

// The only two looks an answer may show: plain is (192,192,0) and not bold, highlighted is
// (255,255,0) and bold. Any other combination fails every comparison.
const Look kNormal{QColor(192, 192, 0), false};
const Look kHighlighted{QColor(255, 255, 0), true};

// Reads the colour through textColour from the window's controls and takes the bold flag from the
// label's current font, so it sees exactly what is painted.
Look lookOf(QWidget* label) {
    return {textColour(label), label->font().bold()};
}

// Sends a button-less mouse move to local point (3,3), with its matching global position.
// sendEvent delivers it synchronously, so the look can be checked on the next line without running
// the event loop. The widget must be larger than 3×3 pixels for the point to fall inside it.
void hover(QWidget* widget) {
    const QPointF at(3, 3);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Index 0 is "はい" and 1 is "いいえ". arrayName builds names such as "Label2(1)", the form that find()
// takes elsewhere in this file.
void clickAnswer(AppFixture& f, int index) {
    QTest::mouseClick(f.find<QLabel>(arrayName("Label2", index)), Qt::LeftButton);
}

// Every control that the lock disables, by name.
QSet<QString> lockedControls() {
    // Serves as the exact set the lock adds in lockDisablesExactlyItsControls and as a filter in
    // unlockKeepsTheStandingRules.
    QSet<QString> names{"Dir1",     "DragAndDrop", "Drive1",    "File1",    "Image1",   "Image4",
                        "Label3",   "Label4",      "Label5",    "Label6",   "Label7",   "Label8",
                        "Label11",  "M_Speed",     "Picture1",  "Picture2", "Picture4", "Picture5",
                        "Picture6", "Text1",       "Command21", "Command25"};
    // Command1 through Command18 inclusive, 18 buttons.
    for (int n = 1; n <= 18; ++n)
        names.insert(QStringLiteral("Command%1").arg(n));
    // Three control arrays with indices 0 to 2 each, which adds nine names.
    for (int i = 0; i < 3; ++i)
        for (const char* array : {"Command19", "Command20", "Command24"})
            names.insert(arrayName(array, i));
    return names;
}

// The named widgets of the main window (menus included) that are disabled in their own right.
QSet<QString> disabledControls(Form1& form) {
    // WA_ForceDisabled is set only on widgets disabled explicitly, not on those greyed because a
    // parent is disabled. A disabled container therefore does not pull in its children, and only
    // widgets with an object name are counted.
    QSet<QString> names;
    for (QWidget* w : form.findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && w->testAttribute(Qt::WA_ForceDisabled))
            names.insert(w->objectName());
    return names;
}

// A folder "pics" with three pictures, listed; the program started there.
QString startInPictures(AppFixture& f) {
    // The folder is joined to each file name with no separator, so makeFolder's result must end in
    // one. qFatal ends the whole test run, not only the current slot.
    f.writeDefaultSettings();
    const QString folder = f.makeFolder("pics");
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        if (!writePicture(folder + name)) qFatal("cannot write a picture");
    f.start(folder);
    return folder;
}

}  // namespace

// Each slot builds its own AppFixture, so no window, settings or question carries over from one
// slot to the next.
class QuestionsTest : public QObject {
    Q_OBJECT

private slots:
    void hoverHighlightsOnlyTheHoveredAnswer() {
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        // Opens the exit question, which shows both answer labels.
        f.app().askExit();
        QWidget* yes = f.find("Label2(0)");
        QWidget* no = f.find("Label2(1)");
        QCOMPARE(lookOf(yes), kNormal);
        QCOMPARE(lookOf(no), kNormal);

        hover(yes);
        QCOMPARE(lookOf(yes), kHighlighted);
        QCOMPARE(lookOf(no), kNormal);
        hover(no);
        QCOMPARE(lookOf(no), kHighlighted);
        QCOMPARE(lookOf(yes), kNormal);

        // Leaving an answer towards the balloon's text takes the highlight off.
        hover(f.find("Label1"));
        // Only "no" is checked, because it was the label hovered last.
        QCOMPARE(lookOf(no), kNormal);

        // A new question shows both answers plain, whatever was highlighted before.
        hover(yes);
        // A new question asked while one is still open must reset both looks, even though the
        // pointer last rested on "yes".
        f.app().questions().ask(QuestionJump1, "*01?");
        QCOMPARE(lookOf(yes), kNormal);
        QCOMPARE(lookOf(no), kNormal);
    }

    void lockDisablesExactlyItsControls() {
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        // Snapshot of what is already disabled, so the lock is judged by exactly what it adds.
        const QSet<QString> before = disabledControls(f.form());
        QVERIFY(!before.contains("Text1"));  // the lock must be seen to change something

        // allSS(false) locks the window; the locked set must equal the previous set plus
        // lockedControls, with nothing more.
        f.app().questions().allSS(false);
        QCOMPARE(disabledControls(f.form()), before | lockedControls());
        // The balloon text stays enabled and both answers stay visible, so a question can still be
        // answered while everything else is locked.
        QVERIFY(f.find("Label1")->isEnabled());
        QVERIFY(f.find("Label2(0)")->isVisible());
        QVERIFY(f.find("Label2(1)")->isVisible());
        // The menu's own action must be disabled too, so its entry in the menu bar is greyed and
        // not just its contents.
        QVERIFY(!f.find<QMenu>("M_Speed")->menuAction()->isEnabled());
    }

    void unlockKeepsTheStandingRules_data() {
        QTest::addColumn<QString>("zoom");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<QStringList>("disabled");
        // Jump slot 1 and launcher slot 0 hold paths; the other slots are "No".
        const QStringList unset{"Command19(0)", "Command19(2)", "Command24(1)", "Command24(2)"};
        // Standing rules that the unlock must apply again: zoom "1" keeps Command14 disabled, "5"
        // keeps Command8, a maximised window keeps Command5, and zoom "3" adds nothing. In every
        // row the four slots without a path stay disabled.
        QTest::newRow("zoom 1") << "1" << false << (unset + QStringList{"Command14"});
        QTest::newRow("zoom 3") << "3" << false << unset;
        QTest::newRow("zoom 5") << "5" << false << (unset + QStringList{"Command8"});
        QTest::newRow("maximised") << "3" << true << (unset + QStringList{"Command5"});
    }

    void unlockKeepsTheStandingRules() {
        QFETCH(QString, zoom);
        QFETCH(bool, maximised);
        QFETCH(QStringList, disabled);
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        // The zoom level is kept as text in Label6's tag.
        setTag(f.find("Label6"), zoom);
        // Slots count as set when their tooltip holds a path: the application folder for jump slot
        // 1 and /usr/bin/env for launcher slot 0.
        f.find("Command19(1)")->setToolTip(f.appFolder());
        f.find("Command24(0)")->setToolTip("/usr/bin/env");
        if (maximised) f.form().setWindowState(Qt::WindowMaximized);

        // Lock, then unlock. Only the intersection with the locked set is compared, so controls
        // disabled for other reasons do not affect the result.
        f.app().questions().allSS(false);
        f.app().questions().allSS(true);
        QSet<QString> locked = lockedControls();
        const QSet<QString> expected(disabled.begin(), disabled.end());
        QCOMPARE(disabledControls(f.form()) & locked, expected);
        // Unlocking hides both answers.
        QVERIFY(!f.find("Label2(0)")->isVisible());
        QVERIFY(!f.find("Label2(1)")->isVisible());
    }

    void noToExitWithAnEmptyList() {
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        auto* list = f.find<FileList>("File1");
        QCOMPARE(list->count(), 0);
        // Focus is moved away first, so the later return of focus to the list is observable.
        f.find("Text1")->setFocus();
        SpeechLog log(f.app());

        f.app().askExit();
        // Answering "no" with an empty list must still speak the relief line, select nothing,
        // return focus to the list, re-enable Command10 and leave the window open.
        clickAnswer(f, 1);
        QCOMPARE(log.lines(), (QStringList{kExitQuestion, kRelief}));
        QCOMPARE(list->selectedCount(), 0);
        QCOMPARE(f.form().focusWidget(), list);
        QVERIFY(f.find("Command10")->isEnabled());
        QVERIFY(!f.find("Label2(0)")->isVisible());
        QVERIFY(f.form().isVisible());
    }

    // Traced choices: selected {1,2} gives the first selected, b.bmp. Only focus on 2 gives c.bmp.
    // Neither gives the first entry, a.bmp. With 2 selected and c.bmp deleted during the question,
    // index 2 is past the end of two entries, and b.bmp is expected.
    void noToExitSelectsTheEntryAgain_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("focused");
        QTest::addColumn<bool>("removeLast");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first of two selected") << QList<int>{1, 2} << -1 << false << "b.bmp";
        QTest::newRow("only focused") << QList<int>{} << 2 << false << "c.bmp";
        QTest::newRow("neither: the first") << QList<int>{} << -1 << false << "a.bmp";
        QTest::newRow("gone past the end") << QList<int>{2} << -1 << true << "b.bmp";
    }

    void noToExitSelectsTheEntryAgain() {
        QFETCH(QList<int>, selected);
        QFETCH(int, focused);
        QFETCH(bool, removeLast);
        QFETCH(QString, expected);
        AppFixture f;
        const QString folder = startInPictures(f);
        auto* list = f.find<FileList>("File1");
        // reLoad leaves no selection and current index -1, so each row starts from the same state.
        f.app().navigator().reLoad();  // nothing selected, nothing focused
        QCOMPARE(list->currentIndex(), -1);
        for (int i : selected)
            list->setSelected(i, true);
        if (focused >= 0) list->setCurrentIndex(focused);

        f.app().askExit();
        // The file is removed after the question opens and before the answer, so the reselection
        // runs against the shortened folder.
        if (removeLast) QVERIFY(QFile::remove(folder + "c.bmp"));
        // The log starts after the question, so only what the answer causes is recorded.
        SpeechLog log(f.app());
        clickAnswer(f, 1);
        QCOMPARE(list->selectedEntries(), QStringList{expected});
        QCOMPARE(f.find<QLabel>("Label7")->text(), expected);  // the picture was loaded
        // The only logged line is the relief line: loading the reselected picture spoke nothing.
        QCOMPARE(log.lines(), QStringList{kRelief});           // silently
        QCOMPARE(f.spoken(), kRelief);
        QCOMPARE(f.form().focusWidget(), list);
    }

    void keysAnswerTheQuestion_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("answered");  // 0 "はい", 1 "いいえ"
        const int exit = QuestionExit;
        const int remove = QuestionDelete;
        // For the exit question focus starts on "yes", so Enter confirms it. Tab or Right moves to
        // "no", and Left moves back.
        QTest::newRow("exit, Enter: its default") << exit << QList<int>{Qt::Key_Return} << 0;
        QTest::newRow("exit, Esc") << exit << QList<int>{Qt::Key_Escape} << 1;
        QTest::newRow("exit, Tab then Enter")
            << exit << QList<int>{Qt::Key_Tab, Qt::Key_Enter} << 1;
        QTest::newRow("exit, Right Left Space")
            << exit << QList<int>{Qt::Key_Right, Qt::Key_Left, Qt::Key_Space} << 0;
        // For the delete question focus starts on "no": Enter and Esc both refuse, and only Up
        // moves to "yes".
        QTest::newRow("delete, Enter: never yes") << remove << QList<int>{Qt::Key_Return} << 1;
        QTest::newRow("delete, Left then Esc")
            << remove << QList<int>{Qt::Key_Left, Qt::Key_Escape} << 1;
        QTest::newRow("delete, Up then Enter")
            << remove << QList<int>{Qt::Key_Up, Qt::Key_Return} << 0;
    }

    void keysAnswerTheQuestion() {
        QFETCH(int, code);
        QFETCH(QList<int>, keys);
        QFETCH(int, answered);
        AppFixture f;
        startInPictures(f);
        int yes = 0;
        // Replaces the yes action with a counter returning Done, so a "yes" is counted and neither
        // exits nor deletes.
        f.app().questions().setYesAction(code, [&yes] {
            ++yes;
            return YesOutcome::Done;
        });
        f.app().questions().ask(code, "*01?");
        // The bool converts to index 1 for the delete question and 0 for every other code.
        QCOMPARE(f.form().focusWidget(), f.find(arrayName("Label2", code == QuestionDelete)));
        for (int key : keys) {
            // The question must stay open before each key, so only the last key of a row may
            // answer it.
            QVERIFY(f.find("Label2(0)")->isVisible());  // still open
            QTest::keyClick(f.form().focusWidget(), Qt::Key(key));
        }
        QVERIFY(!f.find("Label2(0)")->isVisible());
        QCOMPARE(yes, answered == 0 ? 1 : 0);
        // Whatever the answer, the keyboard returns to the file list.
        QCOMPARE(f.form().focusWidget(), f.find("File1"));
    }

    // A label that takes the focus keeps its text in a document of its own, which is dear to
    // make: the answers make theirs at their first question, not with the window.
    void theAnswersTakeTheFocusFromTheirFirstQuestion() {
        // Counts children whose class name is QWidgetTextControl, comparing only the name string.
        // The count must be 0 before any question and exactly 1 per answer after the first.
        AppFixture f;
        startInPictures(f);
        const auto documents = [&f](int index) {
            int made = 0;
            for (QObject* child : f.find(arrayName("Label2", index))->findChildren<QObject*>())
                made += QByteArray(child->metaObject()->className()) == "QWidgetTextControl";
            return made;
        };
        QCOMPARE(documents(0) + documents(1), 0);
        f.app().askExit();
        QCOMPARE(f.form().focusWidget(), f.find("Label2(0)"));
        QCOMPARE(documents(0), 1);
        QCOMPARE(documents(1), 1);
    }

    void theKeyboardsAnswerLooksHovered() {
        AppFixture f;
        startInPictures(f);
        // The window must be active for keyboard focus to drive the highlight. The test fails if
        // activation does not arrive.
        QApplication::setActiveWindow(&f.form());
        QVERIFY(QTest::qWaitForWindowActive(&f.form()));
        f.app().askExit();
        QCOMPARE(lookOf(f.find("Label2(0)")), kHighlighted);
        QCOMPARE(lookOf(f.find("Label2(1)")), kNormal);
        QTest::keyClick(f.find("Label2(0)"), Qt::Key_Tab);
        QCOMPARE(lookOf(f.find("Label2(0)")), kNormal);
        QCOMPARE(lookOf(f.find("Label2(1)")), kHighlighted);
    }

    void answersReachAssistiveTechnology() {
        AppFixture f;
        startInPictures(f);
        f.app().askExit();
        // The "no" label must be exposed as a button named いいえ, and its press action must answer
        // as a click does: the question closes and relief is spoken.
        QAccessibleInterface* no = QAccessible::queryAccessibleInterface(f.find("Label2(1)"));
        QVERIFY(no);
        QCOMPARE(no->role(), QAccessible::Button);
        QCOMPARE(no->text(QAccessible::Name), QString("いいえ"));
        QVERIFY(no->actionInterface());
        no->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!f.find("Label2(0)")->isVisible());
        QCOMPARE(f.spoken(), kRelief);
    }

    void theLoadAfterAnAnswerIsSilent_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("answer");
        // Question codes whose answer is followed by one picture load that must not be announced.
        QTest::newRow("alarm, no") << int(QuestionAlarm) << 1;
        QTest::newRow("jump, yes") << int(QuestionJump1) << 0;
        QTest::newRow("jump, no") << int(QuestionJump2) << 1;
    }

    void theLoadAfterAnAnswerIsSilent() {
        QFETCH(int, code);
        QFETCH(int, answer);
        AppFixture f;
        startInPictures(f);
        auto* list = f.find<FileList>("File1");
        f.app().navigator().reLoad();
        f.app().questions().ask(code, "*01?");
        clickAnswer(f, answer);
        // Clearing the current index and every selection makes the next setSelected a fresh load.
        list->setCurrentIndex(-1);
        for (int i = 0; i < list->count(); ++i)
            list->setSelected(i, false);

        SpeechLog log(f.app());
        list->setSelected(2, true);
        QCOMPARE(f.find<QLabel>("Label7")->text(), QString("c.bmp"));
        // The first load after the answer is silent. The second, at 337, speaks the usual line
        // with its file name.
        QCOMPARE(log.lines(), QStringList{});
        // Only one load goes unannounced.
        list->setSelected(2, false);
        list->setSelected(1, true);
        QCOMPARE(log.lines(), QStringList{"*10b.bmp*Reっていうファイルを読み込んだよ。*01"});
    }

    void answerWithoutAPictureEnablesThePictureButtons_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("alarm") << int(QuestionAlarm);
        QTest::newRow("jump") << int(QuestionJump3);
        QTest::newRow("exit") << int(QuestionExit);
    }

    void answerWithoutAPictureEnablesThePictureButtons() {
        QFETCH(int, code);
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        // Started without a folder, so no picture is shown and Command2 begins disabled. After a
        // "no" to any listed code every button here must be enabled.
        const QStringList buttons{"Command2",  "Command3",  "Command4",  "Command6",  "Command7",
                                  "Command9",  "Command11", "Command12", "Command13", "Command15",
                                  "Command16", "Command17", "Command18"};
        QVERIFY(!f.find("Command2")->isEnabled());  // nothing shown yet
        f.app().questions().ask(code, "*01?");
        clickAnswer(f, 1);
        for (const QString& name : buttons)
            QVERIFY2(f.find(name)->isEnabled(), qPrintable(name));
    }

    void yesToCodeSevenStoresTheFolderInSlotOne() {
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        auto* jump = f.find("Command19(0)");
        jump->setToolTip("/old/place/");
        // Command20(0) opens question 7. Answering "yes" copies state().folderPath into slot 0's
        // tooltip, announces slot 1, and leaves the jump button enabled.
        f.find<QToolButton>("Command20(0)")->click();
        QCOMPARE(f.form().state().questionCode, 7);
        clickAnswer(f, 0);
        QCOMPARE(jump->toolTip(), f.form().state().folderPath);
        QCOMPARE(f.spoken(), QString("*011番のジャンプコマンドに設定したよ！*16"));
        QVERIFY(jump->isEnabled());
    }

    void closeRequestReplacesAnOpenQuestion() {
        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        auto* jump = f.find("Command19(1)");
        jump->setToolTip("/old/place/");
        // Command20(1) opens question 8. The close request is refused and replaces it with exit
        // question 6. "No" then drops both questions, so slot 1 keeps its old path and the process
        // does not exit.
        f.find<QToolButton>("Command20(1)")->click();
        QCOMPARE(f.form().state().questionCode, 8);

        f.form().close();
        QVERIFY(f.form().isVisible());
        QCOMPARE(f.form().state().questionCode, 6);
        QCOMPARE(f.spoken(), kExitQuestion);
        QVERIFY(f.find("Label2(0)")->isVisible());

        clickAnswer(f, 1);
        QCOMPARE(f.spoken(), kRelief);
        QCOMPARE(jump->toolTip(), QString("/old/place/"));
        QVERIFY(f.form().isVisible());
        QVERIFY(!f.services.process->exited());
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because a Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(QuestionsTest)
#include "questions_test.moc"
