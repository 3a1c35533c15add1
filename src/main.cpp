#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

#include "app/app.h"
#include "app/app_folder.h"
#include "app/command_line.h"
#include "reader_host/helper.h"
#include "reader_host/reader_host.h"
#include "viewer/decode_formats.h"
#include "viewer/row_decode.h"
#include "window/first_frame.h"
#include "window/folder_read.h"
#include "window/warm_up.h"

namespace {

int signalPipe[2] = {-1, -1};

void onTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char* argv[]) {
    // The program's own executable is also its reader helper.
    if (const int status = mofu::reader_host::serveIfAsked(argc, argv); status >= 0) return status;
    mofu::reader_host::ReaderHost::shared().setProgram(QStringLiteral("/proc/self/exe"));
    mofu::reader_host::ReaderHost::ahead().setProgram(QStringLiteral("/proc/self/exe"));
    mofu::warm_up::start();
    // A folder or picture named on the command line is read while the window is being built.
    {
        QStringList words;
        for (int i = 1; i < argc; ++i)
            words << QString::fromLocal8Bit(argv[i]);
        const mofu::CommandLineTarget target =
            mofu::parseCommandLine(words.join(' '), QDir::currentPath());
        if (target.kind == mofu::CommandLineTarget::File) {
            const QString path = target.folder + target.fileName;
            mofu::RowDecode::begin(path);
            // A picture that the reader helper reads: the helper loads while the window is built,
            // not after its first frame.
            QFile file(path);
            if (file.open(QIODevice::ReadOnly) && !mofu::decode::readInProgram(file.read(64)))
                mofu::reader_host::ReaderHost::shared().startAhead();
        }
        if (target.kind == mofu::CommandLineTarget::File ||
            target.kind == mofu::CommandLineTarget::Folder)
            mofu::readFolderAhead(target.folder);
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("mofu-viewer");
    // Lets Wayland desktops match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName("jp.mofu.viewer");
    QApplication::setQuitOnLastWindowClosed(true);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    const QString executableFolder = QApplication::applicationDirPath();
    const QString appFolder = mofu::resolveAppFolder(executableFolder);
    mofu::App app(mofu::makeDesktopServices(), appFolder, arguments.join(' '),
                  mofu::startFolderFor(appFolder, executableFolder));

    // SIGTERM and the end of the desktop session close the program without a question and
    // without saving.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &application);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.endSession(); });
        std::signal(SIGTERM, onTerminate);
        std::signal(SIGHUP, onTerminate);
    }
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &app,
                     [&app](QSessionManager&) { app.endSession(); });

    // The helper loads its readers once the main window is on the screen, not while the window
    // is being built or painted; or while a box of the start-up (the first run's welcome) waits
    // for the user before the main window is shown.
    QWidget* const mainWindow = app.windows()[0];
    QTimer::singleShot(0, &app, [mainWindow] {
        if (!mainWindow->isVisible()) mofu::reader_host::ReaderHost::shared().startAhead();
    });
    app.start();
    mofu::afterFirstFrame(mainWindow, [] { mofu::reader_host::ReaderHost::shared().startAhead(); });
    return QApplication::exec();
}
