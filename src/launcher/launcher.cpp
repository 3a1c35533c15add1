#include "launcher/launcher.h"

#include <QIcon>

#include "platform/command_template.h"
#include "platform/errors.h"
#include "platform/services.h"
#include "settings/settings.h"
#include "window/controls.h"
#include "window/form1.h"

namespace mofu {

namespace {

const QString kOpenedPictureLine =
    QStringLiteral("*01表示中の画像をアプリケーションで開いたよ。*16");
const QString kStartedLine = QStringLiteral("*01アプリケーションを起動したよ。*16");
const QString kNotAProgramLine = QStringLiteral(
    "*06アプリケーションの実行に失敗したよ。*Re*03設定されているアプリケーションが、*Re正常なア"
    "プリケーションじゃないみたい。*Re*Wa…この設定は初期化するね。");
const QString kNotFoundLine = QStringLiteral(
    "*06アプリケーションが見つからないよ。*Re*03存在するアプリケーションを再度設定してね。");
const QString kFailureSound = QStringLiteral("window-question");

}  // namespace

Launchers::Launchers(MainContext& context, QObject* parent) : QObject(parent), x_(context) {
    for (int i = 0; i < 3; ++i)
        connect(x_.c.command24[i], &QToolButton::clicked, this, [this, i] { launch(i); });
}

void Launchers::launch(int index) {
    PicButton* button = x_.c.command24[index];
    const QString program = button->toolTip();
    const QString commandLine = tagOf(button);
    const bool hasCommandLine = commandLine != kSlotNotSet;

    // Once a file has been opened the command line always goes along, even when the picture
    // has since been cleared; before that only a picture on show (from the command line) does.
    QString line;
    QStringList arguments;
    if (x_.s.fileChosen || (hasCommandLine && x_.pictureLoaded && x_.pictureLoaded())) {
        if (hasCommandLine)
            arguments = launcherArguments(commandLine, x_.s.folderPath + x_.s.currentFile);
        if (!x_.s.fileChosen) line = kOpenedPictureLine;
    } else {
        line = kStartedLine;
    }

    const int error = x_.services.launcher->start(program, arguments);
    if (error == ErrNone) {
        if (!line.isEmpty()) x_.startS(line);
        return;
    }
    if (error == ErrInvalidCall || error == ErrFileNotFound) {
        x_.services.sounds->play(kFailureSound);
        x_.startS(error == ErrInvalidCall ? kNotAProgramLine : kNotFoundLine);
        resetSlot(index);
        return;
    }
    x_.fail(27, error, std::nullopt);
}

void Launchers::resetSlot(int index) {
    PicButton* button = x_.c.command24[index];
    button->setEnabled(false);
    button->setToolTip(kSlotNotSet);
    setTag(button, kSlotNotSet);
    button->setIcon(QIcon());
}

}  // namespace mofu
