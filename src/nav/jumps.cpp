#include "nav/jumps.h"

#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

#include "nav/drive_messages.h"
#include "nav/navigator.h"
#include "platform/files.h"
#include "platform/services.h"
#include "speech/questions.h"
#include "speech/speech_engine.h"
#include "window/controls.h"
#include "window/form1.h"

namespace mofu {

Jumps::Jumps(MainContext& context, Navigator& navigator, Questions& questions, QObject* parent)
    : QObject(parent), x_(context), navigator_(navigator), questions_(questions) {
    MainControls& c = x_.c;
    c.text1->installEventFilter(this);
    connect(c.text1, &QLineEdit::returnPressed, this, &Jumps::jampProg);
    connect(c.command1, &QToolButton::clicked, this, &Jumps::jampProg);
    for (int i = 0; i < 3; ++i) {
        connect(c.command19[i], &QToolButton::clicked, this, [this, i] { jump(i); });
        connect(c.command20[i], &QToolButton::clicked, this, [this, i] { setJump(i); });
        questions_.setYesAction(QuestionJump1 + i, [this, i] {
            x_.c.command19[i]->setToolTip(x_.s.folderPath);
            x_.startS(QStringLiteral("*01") + QString::number(i + 1) +
                      QStringLiteral("番のジャンプコマンドに設定したよ！*16"));
            return YesOutcome::Done;
        });
    }
}

bool Jumps::eventFilter(QObject* watched, QEvent* event) {
    if (watched == x_.c.text1 && event->type() == QEvent::FocusIn &&
        !x_.c.text1->text().isEmpty()) {
        // Selected after the click that gave the focus has placed the cursor. Whether there is
        // anything to select is decided now: text typed into an empty box before the deferred
        // call runs must not be selected (and then overwritten by the next key).
        QTimer::singleShot(0, x_.c.text1, [box = x_.c.text1] { box->selectAll(); });
    }
    return QObject::eventFilter(watched, event);
}

void Jumps::jampProg() {
    // A picture's own path: its folder, with the picture on show.
    const QString typedFile = x_.c.text1->text();
    if (QDir::isAbsolutePath(typedFile) && !typedFile.endsWith(u'/') &&
        files::fileExists(typedFile)) {
        const QFileInfo file(QDir::cleanPath(typedFile));
        const QString folder = file.absolutePath();
        x_.c.text1->setText(folder);
        jampProg();
        if (x_.s.folderPath == (folder.endsWith(u'/') ? folder : folder + u'/'))
            navigator_.showFile(file.fileName());
        return;
    }

    const QString old = x_.s.folderPath;
    QString typed = x_.c.text1->text();
    if (!typed.endsWith('/')) {
        typed += '/';
        x_.c.text1->setText(typed);
    }
    // The folder as the lists will name it: "/a/../a" and "/a//" are "/a/".
    const QString p = QDir::isAbsolutePath(typed) && typed != QLatin1String("/")
                          ? QDir::cleanPath(typed) + QLatin1Char('/')
                          : typed;

    const Volumes& volumes = *x_.services.volumes;
    const QString root = QDir::isAbsolutePath(p) ? volumes.rootOf(p) : QString();
    if (!root.isEmpty() && !volumes.isReady(root)) {
        x_.startS(jumpDriveFailureLine(volumes.driveType(root), root));
        return;
    }
    if (root.isEmpty() || !files::isFolder(p)) {
        x_.startS(QStringLiteral("*07パスが見つからないよ…。"));
        return;
    }
    const int error = navigator_.goTo(p);
    if (error != 0) {
        x_.fail(3, error, std::nullopt);
        return;
    }
    x_.s.folderPath = p;
    navigator_.reLoad();
    if (p != old)
        x_.startS(QStringLiteral("*01") + literalSpeech(p) +
                  QStringLiteral(" に、*Reジャンプしたよ。*16"));
    else
        x_.startS(QStringLiteral("*01") + literalSpeech(x_.c.text1->text()) +
                  QStringLiteral("*Reのファイルを、読み込んだよ。*16"));
}

void Jumps::jump(int slot) {
    x_.c.text1->setText(x_.c.command19[slot]->toolTip());
    jampProg();
}

void Jumps::setJump(int slot) {
    PicButton* button = x_.c.command19[slot];
    if (button->toolTip() != QLatin1String("No")) {
        questions_.ask(QuestionJump1 + slot,
                       QStringLiteral("*03前に設定していたジャンプパス、*Re") +
                           literalSpeech(button->toolTip()) +
                           QStringLiteral("が消えちゃうよ。*Re*01それでも、") +
                           QString::number(slot + 1) +
                           QStringLiteral("番のジャンプコマンドに設定するの？"));
        return;
    }
    button->setToolTip(x_.s.folderPath);
    button->setEnabled(true);
    x_.startS(QStringLiteral("*01今表示しているパスを、*Re") + QString::number(slot + 1) +
              QStringLiteral("番のジャンプコマンドに設定したよ！*16"));
}

}  // namespace mofu
