// The start-up of the program: everything that runs before the main window is first shown.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QShortcut>
#include <QTimer>

#include "app/app.h"
#include "app/command_line.h"
#include "app/greeting.h"
#include "nav/navigator.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "settings/settings.h"
#include "speech/speech_engine.h"
#include "speech/speech_view.h"
#include "viewer/main_layout.h"
#include "viewer/row_decode.h"
#include "viewer/size_display.h"
#include "window/context.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"
#include "window/line_break.h"

namespace mofu {

namespace {

constexpr int HelpContext = 29;

// The first line of the names file, read as UTF-8 or, failing that, as Shift-JIS. Only a
// regular file of a sane size is read, never by waiting on it.
QString readNameLine(const QString& path) {
    constexpr qint64 kMaxNamesFileBytes = 1 << 20;
    QByteArray bytes;
    if (!files::readSmallFile(path, kMaxNamesFileBytes, &bytes)) return {};
    const qsizetype end = bytes.indexOf('\n');
    QByteArray line = (end < 0 ? bytes : bytes.left(end)).left(4096);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("\xEF\xBB\xBF")) line.remove(0, 3);
    const QString utf8 = QString::fromUtf8(line);
    if (utf8.toUtf8() == line) return utf8;
    return profile_detail::decodeCp932(line);
}

}  // namespace

QString helpUnavailableLine(const QString& page) {
    const QString line =
        QStringLiteral("*03ごめんね、ヘルプを表示できるブラウザが見つからないの…。");
    if (page.isEmpty()) return line;
    return line + QStringLiteral("*Re*01ヘルプのページは*Re") + literalSpeech(page) +
           QStringLiteral("*Reにあるから、開いてみてね。");
}

void App::formLoad() {
    MainContext& x = *context_;
    MainControls& c = x.c;
    MainState& s = x.s;

    form1_->setWindowTitle(caption());
    s.loadDone = false;

    // Saves cut short by a kill (of the settings, of the wallpaper file) leave their temporary
    // files behind.
    files::removeLeftoverTemporaries(appFolder_, kSettingsFileName + u'.');
    files::removeLeftoverTemporaries(appFolder_, QStringLiteral("mofu-"));
    if (!files::fileExists(iniPath())) welcomeFirstRun();
    loadAndApplySettings();

    speech_->showSheet();
    c.timer2->start();
    s.sayLoaded = true;
    s.viewW = c.picture5->width();
    s.viewH = c.picture5->height();
    s.fileChosen = false;
    s.firstLayout = true;

    auto* help = new QShortcut(QKeySequence::HelpContents, form1_.get());
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [this] {
        // The answer may come after the program has begun to close.
        services_.help->open(HelpContext, [app = QPointer<App>(this)](const QString& page) {
            if (app) app->speech_->startS(helpUnavailableLine(page));
        });
    });

    sizeDisplay_->labelChanged();

    c.picture8->setPicture(checkerTile());
    paintTiles(c.picture5, c.picture8->picture());

    openCommandLine();
    RowDecode::takeBegun(QString());  // a picture begun for the command line and not shown
    s.loadDone = true;
}

void App::welcomeFirstRun() {
    services_.sounds->play(QStringLiteral("service-login"));
    services_.dialogs->messageBox(
        form1_.get(), QStringLiteral("ようこそ"),
        QStringLiteral("モフちゃんの画像ビューアーを") + LineBreak +
            QStringLiteral("ダウンロードして下さってありがとうございます。"),
        MsgIcon::Information, MsgButtons::Ok);
    services_.sounds->play(QStringLiteral("dialog-warning"));
    services_.dialogs->messageBox(
        form1_.get(), QStringLiteral("注意"),
        QStringLiteral("必ず『注意事項.txt』を読んでから使用して下さい。") + LineBreak +
            QStringLiteral("わからない部分を右クリックする事によってモフが説明してくれます。") +
            LineBreak + QStringLiteral("読みやすいヘルプは『 f･1 』で…。"),
        MsgIcon::Warning, MsgButtons::Ok);
}

void App::openCommandLine() {
    MainContext& x = *context_;
    const CommandLineTarget target = parseCommandLine(commandLine_, QDir::currentPath());
    switch (target.kind) {
        case CommandLineTarget::Folder:
            if (navigator_->goTo(target.folder) == 0) {
                speech_->startS(QStringLiteral("*10") + literalSpeech(target.folder) +
                                QStringLiteral("*01…ってフォルダを読みこんだよ。"));
                return;
            }
            break;
        case CommandLineTarget::File:
            if (navigator_->goTo(target.folder) == 0) {
                // A file of a type the pattern hides is shown all the same: it was asked for.
                navigator_->showFile(target.fileName);
                // A broken or vanished file keeps the loader's own words.
                if (x.pictureLoaded && x.pictureLoaded())
                    speech_->startS(QStringLiteral("*01") + literalSpeech(target.fileName) +
                                    QStringLiteral("…ってファイルを読みこんだよ。"));
                return;
            }
            break;
        case CommandLineTarget::Invalid:
            services_.dialogs->messageBox(form1_.get(), QStringLiteral("エラー"),
                                          QStringLiteral("コマンドラインが不正です！"),
                                          MsgIcon::Warning, MsgButtons::Ok);
            break;
        case CommandLineTarget::None:
            break;
    }
    // No usable command line: the start folder and a greeting.
    if (navigator_->goTo(startFolder_) != 0) navigator_->goTo(appFolder_);
    greet();
}

void App::greet() {
    const QString namesPath = appFolder_ + QStringLiteral("Names.ini");
    if (files::fileExists(namesPath)) {
        const QString name = readNameLine(namesPath);
        // An empty names file greets by the hour rather than by an empty name.
        if (!name.isEmpty()) {
            const int tip = qBound(0, int(services_.random->next() * 8), 7);
            speech_->startS(nameGreeting(name, tip));
            return;
        }
    }
    speech_->startS(greetingForHour(services_.clock->now().time().hour()));
}

}  // namespace mofu
