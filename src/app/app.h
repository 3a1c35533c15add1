#pragma once
// The program: its four windows built from the desktop services, the program's folder and the
// command line. The executable and every UI test start the program the same way.

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "platform/services.h"
#include "window/fatal_error.h"

namespace mofu {

class Form1;
class Form2;
class Form3;
class Form4;
class MainLayout;
struct LiveSettings;
class Navigator;
class PictureView;
class Questions;
class MascotReactions;
class Jumps;
class FolderChooser;
class CopyMove;
class DeleteRename;
class PictureExport;
class FileDrop;
class FullView;
class Alarm;
class Inspector;
class Viewport;
class SizeDisplay;
class SpeechView;
class HelpTalk;
class TimeTalk;
class Launchers;
class SettingsDialog;
class Game;
class HighScores;
class Shortcuts;
class FramePacer;
struct MainContext;

// What the mascot says when no browser could show the help page at `page` ("" when the page
// itself could not be written).
QString helpUnavailableLine(const QString& page);

class App : public QObject {
    Q_OBJECT
public:
    // `startFolder` is where the program starts when given nothing to open; empty: `appFolder`.
    App(Services services, QString appFolder, QString commandLine, QString startFolder = {});
    ~App() override;

    // Runs the start-up and shows the main window.
    void start();

    Form1& form1() { return *form1_; }
    Form2& form2() { return *form2_; }
    // The dialogs with their controls made (they are made when first opened).
    Form3& form3();
    Form4& form4();
    const Services& services() const { return services_; }
    const QString& appFolder() const { return appFolder_; }
    ProgramWindows windows();

    // The unexpected-error box for procedure `n`; ends the program.
    void fail(int n, int errorNumber, std::optional<int> questionCode = std::nullopt);

    // The desktop session ends (or SIGTERM): close without a question, save nothing.
    void endSession();

    // The text of the main window's caption.
    static QString caption();

    MainContext& context() { return *context_; }
    SpeechView& speech() { return *speech_; }
    Navigator& navigator() { return *navigator_; }
    PictureView& pictureView() { return *pictureView_; }
    Questions& questions() { return *questions_; }
    FolderChooser& folderChooser() { return *folderChooser_; }
    FullView& fullView() { return *fullView_; }
    Game& game() { return *game_; }
    HighScores& highScores() { return *highScores_; }

    // The exit question, from the exit button or a close request of the user.
    void askExit();
    // Closes the four windows in order and ends the program; nothing is saved here.
    void endProgram();

    // The settings as the window holds them now, for the exit's save.
    LiveSettings liveSettings() const;

    // The settings file's path.
    QString iniPath() const { return appFolder_ + QStringLiteral("Mofu.ini"); }

private:
    // Start-up steps, in the order the program runs them.
    void formLoad();
    void welcomeFirstRun();
    void loadAndApplySettings();
    void openCommandLine();
    void greet();
    // The exit question answered "はい": the settings are saved and the program ends.
    void confirmExit();
    void wireShutdown();

    Services services_;
    QString appFolder_;
    QString commandLine_;
    QString startFolder_;
    std::unique_ptr<Form1> form1_;
    std::unique_ptr<Form2> form2_;
    std::unique_ptr<Form3> form3_;
    std::unique_ptr<Form4> form4_;
    std::unique_ptr<MainContext> context_;
    std::unique_ptr<SpeechView> speech_;
    std::unique_ptr<Navigator> navigator_;
    std::unique_ptr<SizeDisplay> sizeDisplay_;
    std::unique_ptr<PictureView> pictureView_;
    std::unique_ptr<Inspector> inspector_;
    std::unique_ptr<Viewport> viewport_;
    std::unique_ptr<Questions> questions_;
    std::unique_ptr<MascotReactions> reactions_;
    std::unique_ptr<Jumps> jumps_;
    std::unique_ptr<FolderChooser> folderChooser_;
    std::unique_ptr<CopyMove> copyMove_;
    std::unique_ptr<DeleteRename> deleteRename_;
    std::unique_ptr<PictureExport> pictureExport_;
    std::unique_ptr<FileDrop> fileDrop_;
    std::unique_ptr<MainLayout> layout_;
    std::unique_ptr<FullView> fullView_;
    std::unique_ptr<Alarm> alarm_;
    std::unique_ptr<HelpTalk> helpTalk_;
    std::unique_ptr<TimeTalk> timeTalk_;
    std::unique_ptr<Launchers> launchers_;
    std::unique_ptr<SettingsDialog> settingsDialog_;
    std::unique_ptr<HighScores> highScores_;
    std::unique_ptr<Game> game_;
    std::unique_ptr<Shortcuts> shortcuts_;
    std::unique_ptr<FramePacer> framePacer_;
    // The window's position as loaded (twips), saved again as it was where the platform cannot
    // tell where the window is.
    double loadedLeft_ = 0;
    double loadedTop_ = 0;
};

}  // namespace mofu
