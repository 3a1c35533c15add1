#include <QApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

#include "app/app.h"
#include "app/app_folder.h"

namespace {

int signalPipe[2] = {-1, -1};

void onTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("mofu-viewer");
    QApplication::setQuitOnLastWindowClosed(true);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    mofu::App app(mofu::makeDesktopServices(),
                  mofu::resolveAppFolder(QApplication::applicationDirPath()), arguments.join(' '));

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

    app.start();
    return QApplication::exec();
}
