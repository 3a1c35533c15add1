#include "platform/desktop_help.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

namespace mofu {

QString writeHelpPage(const QString& folder) {
    QFile source(QString::fromLatin1(kHelpResource));
    if (!source.open(QIODevice::ReadOnly)) return {};
    const QByteArray page = source.readAll();
    if (!QDir().mkpath(folder)) return {};
    const QString target = QDir(folder).filePath(QStringLiteral("index.html"));
    // Written afresh each time (not QFile::copy, which keeps the resource's read-only mode and
    // would then refuse to replace the copy of an older version).
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(page) != page.size() || !out.commit())
        return {};
    return target;
}

void DesktopHelpViewer::open(int context, Failed failed) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QString file = folder.isEmpty() ? QString() : writeHelpPage(folder + QStringLiteral("/help"));
    if (file.isEmpty()) {
        folder =
            QDir::tempPath() + QStringLiteral("/mofu-viewer-help-") + QString::number(::getuid());
        // A shared place: use the folder only when it is ours, never one another user planted.
        QDir().mkpath(folder);
        const QFileInfo info(folder);
        if (info.isDir() && !info.isSymLink() && info.ownerId() == ::getuid())
            file = writeHelpPage(folder);
    }
    if (file.isEmpty()) return failed(QString());
    QUrl url = QUrl::fromLocalFile(file);
    if (context > 0) url.setFragment(QStringLiteral("context-") + QString::number(context));

    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return failed(file);
    // Not parented: a browser that xdg-open runs in its place must outlive the program.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed, file](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0) failed(file);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed, file](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;
                         failed(file);
                         process->deleteLater();
                     });
    process->start();
}

}  // namespace mofu
