// The launcher buttons and the settings dialog: what a click starts and says, the slot that is
// emptied when its application cannot start, and the dialog's filling, OK and Cancel.

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include "app_fixture.h"
#include "launcher/form4.h"
#include "nav/navigator.h"
#include "slideshow/form2.h"
#include "speech_log.h"
#include "test_pictures.h"
#include "viewer/picture_view.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"

using namespace mofu;

namespace {

// The exact whole string that spoken() must return after a plain start; the star markers inside it
// are compared as they stand, so the line must be copied verbatim.
const QString kStarted = QStringLiteral("*01アプリケーションを起動したよ。*16");
// Spoken instead of kStarted when the picture on show goes to the application although no file was
// chosen from the list.
const QString kOpenedPicture = QStringLiteral("*01表示中の画像をアプリケーションで開いたよ。*16");
// The line expected when the launcher service answers 5 for the program, the "not a program" row
// of failedStartEmptiesTheSlot.
const QString kNotAProgram = QStringLiteral(
    "*06アプリケーションの実行に失敗したよ。*Re*03設定されているアプリケーションが、*Re正常なア"
    "プリケーションじゃないみたい。*Re*Wa…この設定は初期化するね。");
// The line expected when the launcher service answers 53, the "not found" row.
const QString kNotFound = QStringLiteral(
    "*06アプリケーションが見つからないよ。*Re*03存在するアプリケーションを再度設定してね。");
// These tests never write this path to disk; the fixture's launcher service records each call to
// it and answers with whatever result was set for it.
const QString kProgram = QStringLiteral("/opt/paint/bin/paint");

// Finds slot i of the Command24 array by the name arrayName builds, the same "Command24(0)" form
// the layout table uses.
PicButton* launcher(AppFixture& f, int i) {
    return f.find<PicButton>(arrayName("Command24", i));
}

// Fills slot i the way the tests expect live settings to look: the tooltip holds the program path,
// the tag holds the command line ("No" meaning none), and the button is enabled so a click reaches
// the launcher.
void setSlot(AppFixture& f, int i, const QString& program, const QString& commandLine) {
    PicButton* button = launcher(f, i);
    button->setToolTip(program);
    setTag(button, commandLine);
    button->setEnabled(true);
}

// Starts in a folder (the name may hold blanks) with the given picture files.
QString startIn(AppFixture& f, const QString& folderName, const QStringList& names) {
    // Written before start() so the window comes up from known settings rather than whatever a
    // previous run left.
    f.writeDefaultSettings();
    const QString folder = f.makeFolder(folderName);
    // Each picture is a 4 x 4 blue image; its content only has to decode.
    for (const QString& name : names)
        f.writeFile(folderName + "/" + name, pictureBytes(QSize(4, 4), Qt::blue));
    // The returned folder is later joined to file names with plain concatenation (folder +
    // "a.bmp"), so the tests rely on it ending in a separator.
    f.start(folder);
    return folder;
}

// An executable file in the program's folder.
QString makeProgram(AppFixture& f, const QString& name, bool executable = true) {
    // The file only needs to exist; whether it counts as a program is decided by the execute bit
    // below.
    f.writeFile(name, "#!/bin/sh\n");
    // Adds the owner's execute bit to the permissions the file already has; with executable false
    // the file stays plain, which browseTakesOnlyPrograms needs.
    if (executable)
        QFile::setPermissions(f.path(name), QFile::permissions(f.path(name)) | QFile::ExeOwner);
    // The absolute path, as the browse dialog would return it.
    return f.path(name);
}

Form4& openSettings(AppFixture& f) {
    // Command25 opens the settings; the dialog returned is the one App keeps, so every opening in
    // a test hands back the same Form4 and its controls.
    f.find<PicButton>("Command25")->click();
    return f.app().form4();
}

bool unlocked(AppFixture& f) {
    // Both are checked because opening the dialog disables the main window; closing must undo that
    // and hide the dialog.
    return f.form().isEnabled() && f.app().form4().isHidden();
}

}  // namespace

class LauncherTest : public QObject {
    Q_OBJECT

private slots:
    // ---- the launcher buttons ---------------------------------------------------------

    void beforeAnyFileStartsTheApplicationAlone() {
        AppFixture f;
        startIn(f, "pics", {"a.bmp"});
        // The star would stand for the picture's path, but no file has been chosen yet.
        setSlot(f, 0, kProgram, "-v * -x");
        launcher(f, 0)->click();

        QCOMPARE(f.services.launcher->calls().size(), 1);
        QCOMPARE(f.services.launcher->calls()[0].program, kProgram);
        // Before any file, the whole command line is dropped, not only the star: the application
        // gets no arguments at all.
        QCOMPARE(f.services.launcher->calls()[0].arguments, QStringList());
        QCOMPARE(f.spoken(), kStarted);
        // A successful start leaves the slot enabled, unlike the failures below.
        QVERIFY(launcher(f, 0)->isEnabled());
    }

    void pictureOnShowBeforeAnyFileIsOpenedWithIt() {
        AppFixture f;
        const QString folder = startIn(f, "pics", {"a.bmp"});
        clickEntry(f.find<FileList>("File1"), 0);
        QVERIFY(f.app().pictureView().pictureLoaded());
        // clickEntry set fileChosen; clearing it leaves a loaded picture that was not chosen from
        // the list, which selects the other spoken line.
        f.form().state().fileChosen = false;  // as when the picture came another way
        setSlot(f, 1, kProgram, "--open *");
        launcher(f, 1)->click();

        // The star becomes folder plus file name as one argument, with the rest of the command
        // line split on blanks.
        QCOMPARE(f.services.launcher->calls()[0].arguments,
                 (QStringList{"--open", folder + "a.bmp"}));
        QCOMPARE(f.spoken(), kOpenedPicture);
    }

    void afterAFileWasOpenedThePathGoesAlongSilently_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("leaveFolder");
        QTest::addColumn<QString>("commandLine");
        // The path is known only once the test has made the folder, so rows carry "@" and the test
        // substitutes it.
        QTest::addColumn<QStringList>("arguments");  // "@" stands for the picture's path
        QTest::newRow("picture") << "a b.bmp" << false << "-v * -x" << QStringList{"-v", "@", "-x"};
        // Only the first star is replaced; a second one is passed on literally.
        QTest::newRow("later stars stay") << "a b.bmp" << false << "* *" << QStringList{"@", "*"};
        // A file that fails to decode is still passed by its path.
        QTest::newRow("broken file") << "broken.bmp" << false << "*" << QStringList{"@"};
        // With the picture unloaded by the folder change, a command line without a star goes
        // through unchanged.
        QTest::newRow("picture cleared by a folder change")
            << "a b.bmp" << true << "-v" << QStringList{"-v"};
        // "No" means no command line, so the application is started with an empty argument list.
        QTest::newRow("no command line") << "a b.bmp" << false << "No" << QStringList{};
    }

    void afterAFileWasOpenedThePathGoesAlongSilently() {
        QFETCH(QString, file);
        QFETCH(bool, leaveFolder);
        QFETCH(QString, commandLine);
        QFETCH(QStringList, arguments);
        AppFixture f;
        const QString folder = startIn(f, "my pics", {"a b.bmp"});
        // Written after the start, so the list must be refreshed before it shows the file.
        f.writeFile("my pics/broken.bmp", brokenBytes(40));
        f.find<FileList>("File1")->refresh();
        FileList* list = f.find<FileList>("File1");
        // No list order is assumed: the index is picked by comparing entry 0 with the wanted name.
        clickEntry(list, list->entry(0) == file ? 0 : 1);
        QVERIFY(f.form().state().fileChosen);
        if (leaveFolder) {
            // goTo must report 0 and unload the picture, so the case really starts from a cleared
            // view.
            QCOMPARE(f.app().navigator().goTo(f.makeFolder("other")), 0);
            QVERIFY(!f.app().pictureView().pictureLoaded());
        }
        setSlot(f, 2, kProgram, commandLine);
        // The log is attached just before the click, so only lines caused by the click are
        // counted, and none may be spoken.
        SpeechLog said(f.app());
        launcher(f, 2)->click();

        // "my pics/a b.bmp" contains blanks yet must arrive as a single argument.
        arguments.replaceInStrings("@", folder + file);
        QCOMPARE(f.services.launcher->calls().size(), 1);
        QCOMPARE(f.services.launcher->calls()[0].program, kProgram);
        QCOMPARE(f.services.launcher->calls()[0].arguments, arguments);
        QVERIFY(said.lines().isEmpty());
    }

    void failedStartEmptiesTheSlot_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("line");
        // Each row pairs a launcher result code with the line the character must say for it.
        QTest::newRow("not found") << 53 << kNotFound;
        QTest::newRow("not a program") << 5 << kNotAProgram;
    }

    void failedStartEmptiesTheSlot() {
        QFETCH(int, error);
        QFETCH(QString, line);
        AppFixture f;
        startIn(f, "pics", {"a.bmp"});
        setSlot(f, 1, kProgram, "-v *");
        // A second filled slot, to show that a failure resets only the slot that failed.
        setSlot(f, 2, "/usr/bin/other", "No");
        // The icon must be present beforehand so that its removal can be seen.
        QVERIFY(!launcher(f, 1)->icon().isNull());
        // Only kProgram gets this result; other programs keep the default answer.
        f.services.launcher->setResultFor(kProgram, error);
        launcher(f, 1)->click();

        // Exactly one sound is played, and it is played before the line.
        QCOMPARE(f.services.sounds->played(), QStringList{"window-question"});
        QCOMPARE(f.spoken(), line);
        // The failed slot is reset to the unset form: tooltip and tag both "No", disabled, no
        // icon.
        QCOMPARE(launcher(f, 1)->toolTip(), QString("No"));
        QCOMPARE(tagOf(launcher(f, 1)), QString("No"));
        QVERIFY(!launcher(f, 1)->isEnabled());
        QVERIFY(launcher(f, 1)->icon().isNull());
        // The other slot is left alone.
        QVERIFY(launcher(f, 2)->isEnabled());
        QCOMPARE(launcher(f, 2)->toolTip(), QString("/usr/bin/other"));
        // These two errors are told only by speech; no message box is shown.
        QVERIFY(f.services.dialogs->calls().isEmpty());
    }

    void otherStartErrorsEndTheProgram() {
        AppFixture f;
        startIn(f, "pics", {"a.bmp"});
        setSlot(f, 0, kProgram, "No");
        // setResult, unlike setResultFor, applies to any program started.
        f.services.launcher->setResult(10012);
        // Queues the one message box the click must raise, with its title, and the answer it gets;
        // allConsumed then proves it was shown.
        f.services.dialogs->expectMessage("Mofu Err!", MsgResult::Ok);
        launcher(f, 0)->click();

        QVERIFY(f.services.dialogs->allConsumed());
        // The box text must include the result code after the fixed prefix.
        QVERIFY(f.services.dialogs->messages()[0].text.contains("エラー番号 : 27 - 10012"));
        // Answering the box ends the program with exit status 1, recorded by the process service.
        QCOMPARE(f.services.process->statuses(), QList<int>{1});
    }

    // ---- the settings dialog ----------------------------------------------------------

    void openingFillsEveryFieldFromTheLiveState() {
        AppFixture f;
        startIn(f, "pics", {"a.bmp"});
        setSlot(f, 1, kProgram, "-a *");
        setSlot(f, 2, "/usr/bin/other", "No");
        // Only three types are in the pattern, so only boxes 3, 4 and 6 may come up checked.
        f.find<FileList>("File1")->setPattern("*.JPEG;*.BMP;*.ANI");
        // 7900 ms must appear as "7": whole seconds, cut down rather than rounded.
        f.app().form2().timer1->setInterval(7900);
        // Opening the settings must hide a running slideshow window.
        f.app().form2().show();
        // check2 is filled from its tag, so a "1" tag must show as checked on opening.
        setTag(f.app().form4().check2, "1");

        Form4& d = openSettings(f);

        QVERIFY(d.isVisible());
        QVERIFY(!f.form().isEnabled());
        QVERIFY(d.isEnabled());
        QVERIFY(f.app().form2().isHidden());
        QCOMPARE(d.text3->text(), QString("7"));
        for (int i = 0; i < kFileTypeCount; ++i)
            QCOMPARE(d.check1[i]->isChecked(), i == 3 || i == 4 || i == 6);
        // An unset slot shows the placeholder text, keeps an empty tag, and its command line box
        // cannot be edited.
        QCOMPARE(d.text1[0]->text(), QString("設定されていません。"));
        QCOMPARE(tagOf(d.text1[0]), QString());
        QVERIFY(!d.text2[0]->isEnabled());
        QCOMPARE(d.text1[1]->text(), kProgram);
        QCOMPARE(tagOf(d.text1[1]), kProgram);
        QVERIFY(d.text2[1]->isEnabled());
        QCOMPARE(d.text2[1]->text(), QString("-a *"));
        // A slot whose command line is "No" shows an empty box, not the word.
        QCOMPARE(d.text2[2]->text(), QString());
        QVERIFY(d.check2->isChecked());
        QVERIFY(!d.check3->isChecked());
        QVERIFY(d.command1->isEnabled());
        // The main window's buttons cannot be reached while the dialog is up.
        launcher(f, 1)->click();
        QVERIFY(f.services.launcher->calls().isEmpty());
    }

    // The dialog's controls are made when it first opens, not with the main window; the boxes
    // holding settings exist from the start, and Tab still visits the last page in its order.
    void controlsAreMadeOnFirstOpenInTheirTabOrder() {
        AppFixture f;
        startIn(f, "pics", {"a.bmp"});
        // Check2 exists before the first opening, while the tab control and Text3 do not.
        QVERIFY(f.find<QObject>("Check2"));
        QVERIFY(!f.find<QObject>("SSTab1"));
        QVERIFY(!f.find<QObject>("Text3"));

        Form4& d = openSettings(f);
        QVERIFY(f.find<QObject>("SSTab1"));
        // The settings box and the interval field sit on the same page.
        QCOMPARE(d.check2->parentWidget(), d.text3->parentWidget());
        // Walks the focus chain from Command3 and collects the next four widgets that take Tab
        // focus and are not hidden.
        QWidget* chain = d.command3;
        QStringList order;
        while (order.size() < 4) {
            chain = chain->nextInFocusChain();
            if ((chain->focusPolicy() & Qt::TabFocus) && !chain->isHidden())
                order << chain->objectName();
        }
        QCOMPARE(order, QStringList({"Check2", "Text3", "Command1", "Command2"}));
    }

    void okAppliesTheValues() {
        AppFixture f;
        startIn(f, "pics", {"a.bmp", "b.gif", "c.ani"});
        FileList* list = f.find<FileList>("File1");
        QCOMPARE(list->count(), 3);
        const QString program = makeProgram(f, "tool");
        // The icon service answers with an empty image for this program; the button must still end
        // up with an icon and the request be recorded.
        f.services.icons->setIcon(program, QImage());

        Form4& d = openSettings(f);
        // Queues the file the browse dialog returns; command4[2] is the browse button of slot 2.
        f.services.dialogs->expectOpenFile(program);
        d.command4[2]->click();
        QCOMPARE(d.text1[2]->text(), program);
        QVERIFY(d.text2[2]->isEnabled());
        d.text2[2]->setText("--open *");
        // Seconds entered as text; "9" must become a 9000 ms slideshow interval.
        d.text3->setText("9");
        d.check2->setChecked(true);
        d.command1->click();

        QVERIFY(unlocked(f));
        // The pattern is made from the boxes: "*.ANI" has none and goes.
        QCOMPARE(list->pattern(),
                 QString("*.GIF;*.XBM;*.JPG;*.JPE;*.JPEG;*.JFIF;*.BMP;*.RLE;*.ICO;*.CUR;*.WMF;"
                         "*.EMF;*.XIF;*.PNG;*.TIF;*.TIFF;*.WEBP;*.AVIF;*.HEIC;*.HEIF;*.JXL"));
        QCOMPARE(list->count(), 2);
        QCOMPARE(f.app().form2().timer1->interval(), 9000);
        PicButton* button = launcher(f, 2);
        QVERIFY(button->isEnabled());
        QCOMPARE(button->toolTip(), program);
        QCOMPARE(tagOf(button), QString("--open *"));
        QVERIFY(!button->icon().isNull());
        QVERIFY(f.services.icons->requests().contains(program));
        // Applying writes the boxes' states back into their tags as "1" and "0".
        QCOMPARE(tagOf(d.check2), QString("1"));
        QCOMPARE(tagOf(d.check3), QString("0"));
        // Label3's caption follows check2, the summing mode.
        QCOMPARE(f.find<QLabel>("Label3")->text(), QString("合計表示"));
        // Unset slots stay unset.
        QVERIFY(!launcher(f, 0)->isEnabled());
        QCOMPARE(launcher(f, 0)->toolTip(), QString("No"));

        // An emptied command line becomes "No"; the summing mode off shows the usual caption.
        openSettings(f);
        d.text2[2]->clear();
        d.check2->setChecked(false);
        d.command1->click();
        QCOMPARE(tagOf(launcher(f, 2)), QString("No"));
        // Only the command line changes; the program path in the tooltip stays.
        QCOMPARE(launcher(f, 2)->toolTip(), program);
        QCOMPARE(f.find<QLabel>("Label3")->text(), QString("通常表示"));
    }

    void cancelAppliesNothing() {
        AppFixture f;
        startIn(f, "pics", {"a.bmp", "c.ani"});
        FileList* list = f.find<FileList>("File1");
        const QString pattern = list->pattern();
        const int interval = f.app().form2().timer1->interval();
        const QString program = makeProgram(f, "tool");

        Form4& d = openSettings(f);
        f.services.dialogs->expectOpenFile(program);
        // Browsing fills slot 0 in the dialog only; Cancel must not carry it to the button.
        d.command4[0]->click();
        d.text3->setText("30");
        d.check1[6]->setChecked(false);
        d.check2->setChecked(true);
        // command2 is Cancel; none of the changes above may reach the live state.
        d.command2->click();

        QVERIFY(unlocked(f));
        QCOMPARE(list->pattern(), pattern);
        QCOMPARE(list->count(), 2);
        QCOMPARE(f.app().form2().timer1->interval(), interval);
        QVERIFY(!launcher(f, 0)->isEnabled());
        QCOMPARE(launcher(f, 0)->toolTip(), QString("No"));
        // check2's tag keeps the default "0" although its box was checked.
        QCOMPARE(tagOf(d.check2), QString("0"));

        // The next opening shows the live state again.
        openSettings(f);
        // Reopening refills every field from the live state, so the browsed program and the
        // unchecked box are gone.
        QCOMPARE(d.text1[0]->text(), QString("設定されていません。"));
        QVERIFY(d.check1[6]->isChecked());
        QVERIFY(!d.check2->isChecked());
        d.command2->click();
    }

    void okFollowsTheFileTypesAndTheInterval() {
        AppFixture f;
        startIn(f, "pics", {"a.bmp"});
        Form4& d = openSettings(f);
        QVERIFY(d.command1->isEnabled());

        for (QCheckBox* box : d.check1)
            box->setChecked(false);
        // With no file type left, OK is disabled.
        QVERIFY(!d.command1->isEnabled());
        // A disabled button ignores click(), so the dialog stays open.
        d.command1->click();
        QVERIFY(d.isVisible());  // OK cannot be pressed
        // command3 checks every file type box, which enables OK again.
        d.command3->click();
        for (QCheckBox* box : d.check1)
            QVERIFY(box->isChecked());
        QVERIFY(d.command1->isEnabled());

        const QList<QPair<QString, bool>> intervals{
            {"61", false}, {"", false}, {".5", false}, {"1.", true}, {"60", true}};
        for (const auto& [text, enabled] : intervals) {
            d.text3->setText(text);
            QVERIFY2(d.command1->isEnabled() == enabled, qPrintable(text));
        }
        // The field takes at most two characters.
        QCOMPARE(d.text3->maxLength(), 2);
        d.text3->setText("1.");
        d.command1->click();
        // "1." is read as one second, 1000 ms.
        QCOMPARE(f.app().form2().timer1->interval(), 1000);
    }

    void browseTakesOnlyPrograms() {
        AppFixture f;
        startIn(f, "pics", {"a.bmp"});
        const QString program = makeProgram(f, "tool");
        const QString plain = makeProgram(f, "notes.txt", false);
        setSlot(f, 0, program, "No");
        Form4& d = openSettings(f);
        SpeechLog said(f.app());

        // Cancelled: nothing changes, nothing is said. The present application is the start.
        f.services.dialogs->expectOpenFile("");
        d.command4[0]->click();
        QCOMPARE(d.text1[0]->text(), program);
        const DialogCall call = f.services.dialogs->calls().last();
        QCOMPARE(call.kind, DialogCall::Kind::OpenFile);
        QCOMPARE(call.title, QString("アプリケーションの設定"));
        // The dialog opens on the slot's present program.
        QCOMPARE(call.text, program);
        QCOMPARE(call.filter, QString("アプリケーション (*)"));
        QVERIFY(said.lines().isEmpty());

        // Neither a file that cannot run nor a folder is taken.
        for (const QString& choice : {plain, f.makeFolder("dir")}) {
            f.services.dialogs->expectOpenFile(choice);
            d.command4[1]->click();
            QCOMPARE(d.text1[1]->text(), QString("設定されていません。"));
            QCOMPARE(tagOf(d.text1[1]), QString());
            QVERIFY(!d.text2[1]->isEnabled());
        }
        // Each refusal is spoken once: two choices, two lines, while the cancel said nothing.
        QCOMPARE(said.lines().size(), 2);
        // A slot without an application starts the dialog with no file.
        QCOMPARE(f.services.dialogs->calls().last().text, QString());
        QVERIFY(f.services.dialogs->allConsumed());
        // Closes the dialog so the fixture ends with the main window unlocked.
        d.command2->click();
    }

    void theTabLastShownStays() {
        AppFixture f;
        startIn(f, "pics", {"a.bmp"});
        Form4& d = openSettings(f);
        QCOMPARE(d.ssTab1->currentIndex(), 0);
        // Pages are chosen by index; page 2 is the third.
        d.ssTab1->setCurrentIndex(2);
        d.command2->click();
        openSettings(f);
        // Form4 is kept between openings and the page index is not reset when it opens.
        QCOMPARE(d.ssTab1->currentIndex(), 2);
        d.command2->click();
    }
};

QTEST_MAIN(LauncherTest)
#include "launcher_test.moc"
