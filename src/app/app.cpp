#include "app/app.h"

#include "app/shortcuts.h"

#include <QApplication>
#include <QCheckBox>

#include "fileops/copy_move.h"
#include "fileops/delete_rename.h"
#include "fileops/drop.h"
#include "fileops/export.h"
#include "fileops/folder_chooser.h"
#include "fileops/form3.h"
#include "game/game.h"
#include "game/high_scores.h"
#include "launcher/form4.h"
#include "launcher/launcher.h"
#include "launcher/settings_dialog.h"
#include "nav/jumps.h"
#include "nav/navigator.h"
#include "reader_host/reader_host.h"
#include "reader_host/unavailable_line.h"
#include "slideshow/form2.h"
#include "slideshow/full_view.h"
#include "speech/mascot_reactions.h"
#include "speech/questions.h"
#include "speech/speech_view.h"
#include "talk/alarm.h"
#include "talk/help_talk.h"
#include "talk/time_talk.h"
#include "viewer/inspector.h"
#include "viewer/main_layout.h"
#include "viewer/picture_view.h"
#include "viewer/size_display.h"
#include "viewer/viewport.h"
#include "window/context.h"
#include "window/controls.h"
#include "window/form1.h"
#include "window/frame_pacer.h"
#include "window/warm_up.h"

namespace mofu {

App::App(Services services, QString appFolder, QString commandLine, QString startFolder)
    : services_(std::move(services)),
      appFolder_(std::move(appFolder)),
      commandLine_(std::move(commandLine)),
      startFolder_(startFolder.isEmpty() ? appFolder_ : std::move(startFolder)) {
    form1_ = std::make_unique<Form1>(services_.volumes.get());
    form2_ = std::make_unique<Form2>();
    form3_ = std::make_unique<Form3>(services_.volumes.get(), form1_.get());
    form4_ = std::make_unique<Form4>(form1_.get());

    context_ = std::make_unique<MainContext>(*form1_, form1_->controls(), form1_->state(),
                                             services_, appFolder_);
    MainContext& x = *context_;
    speech_ = std::make_unique<SpeechView>(x.c, services_);
    navigator_ = std::make_unique<Navigator>(x);
    sizeDisplay_ = std::make_unique<SizeDisplay>(x);
    pictureView_ = std::make_unique<PictureView>(x, *sizeDisplay_);
    inspector_ = std::make_unique<Inspector>(x);
    viewport_ = std::make_unique<Viewport>(x, *inspector_);
    questions_ = std::make_unique<Questions>(x);
    reactions_ = std::make_unique<MascotReactions>(x);
    jumps_ = std::make_unique<Jumps>(x, *navigator_, *questions_);
    folderChooser_ = std::make_unique<FolderChooser>(x, *form3_);
    copyMove_ = std::make_unique<CopyMove>(x, *folderChooser_);
    deleteRename_ = std::make_unique<DeleteRename>(x, *questions_);
    pictureExport_ = std::make_unique<PictureExport>(x, *questions_);
    fileDrop_ = std::make_unique<FileDrop>(x, *navigator_);
    fullView_ = std::make_unique<FullView>(*form2_, x);
    alarm_ = std::make_unique<Alarm>(x, *questions_, *speech_);
    helpTalk_ = std::make_unique<HelpTalk>(x);
    timeTalk_ = std::make_unique<TimeTalk>(x);
    launchers_ = std::make_unique<Launchers>(x);
    settingsDialog_ = std::make_unique<SettingsDialog>(x, *form4_, *form2_);
    highScores_ = std::make_unique<HighScores>(x);
    game_ = std::make_unique<Game>(x, *highScores_);
    layout_ =
        std::make_unique<MainLayout>(*form1_, [this](const QString& t) { speech_->startS(t); });

    x.startS = [this](const QString& text) { speech_->startS(text); };
    x.fail = [this](int n, int error, std::optional<int> code) { fail(n, error, code); };
    x.reLoad = [this] { navigator_->reLoad(); };
    x.allSize = [this] { return tagOf(form4_->check2).toInt(); };
    x.loadPicture = [this](const QString& name, qint64 total) { pictureView_->load(name, total); };
    x.clearPicture = [this] { pictureView_->clear(); };
    x.pictureLoaded = [this] { return pictureView_->pictureLoaded(); };
    x.pictureRows = [this](int rows) { return pictureView_->needRows(rows); };
    x.noPictureMove = [this] { inspector_->noPictureMove(); };
    x.allSS = [this](bool mode) { questions_->allSS(mode); };
    x.showFullView = [this] { fullView_->showFullView(); };
    form1_->onResized = [this] { layout_->run(); };
    shortcuts_ = std::make_unique<Shortcuts>(x);
    framePacer_ = std::make_unique<FramePacer>(*form1_);
    wireShutdown();
    // Said after the refused picture's own line, in place of it.
    reader_host::ReaderHost::shared().setUnavailableNotice([this] {
        QMetaObject::invokeMethod(
            this, [this] { context_->startS(reader_host::unavailableLine()); },
            Qt::QueuedConnection);
    });
}

App::~App() {
    reader_host::ReaderHost::shared().setUnavailableNotice(nullptr);
}

QString App::caption() {
    return QStringLiteral("モフちゃんの画像ビューアー　　Version. %1. %2")
        .arg(MOFU_VERSION_MAJOR)
        .arg(MOFU_VERSION_MINOR, 2, 10, QLatin1Char('0'));
}

Form3& App::form3() {
    return folderChooser_->form();
}

Form4& App::form4() {
    return settingsDialog_->form();
}

ProgramWindows App::windows() {
    return {form1_.get(), form2_.get(), form3_.get(), form4_.get()};
}

void App::fail(int n, int errorNumber, std::optional<int> questionCode) {
    unexpectedError(services_, windows(), n, errorNumber, questionCode);
}

void App::endSession() {
    // The session is going away: no question, nothing saved, and no modal box may hold the end.
    endProgram();
    services_.process->exit(0);
}

void App::start() {
    formLoad();
    form1_->show();
    layout_->run();
    shortcuts_->focusFileList();
    warm_up::finish();
}

}  // namespace mofu
