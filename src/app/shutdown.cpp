// The end of the program: the exit question, the save on "はい", and the closing of the windows.

#include <QApplication>

#include "app/app.h"
#include "fileops/form3.h"
#include "launcher/form4.h"
#include "platform/files.h"
#include "settings/settings.h"
#include "slideshow/form2.h"
#include "speech/questions.h"
#include "window/context.h"
#include "window/controls.h"
#include "window/form1.h"

namespace mofu {

void App::wireShutdown() {
    connect(form1_->controls().command10, &QToolButton::clicked, this, &App::askExit);
    form1_->onCloseRequest = [this](bool) {
        askExit();
        return false;  // the window stays until the question is answered "はい"
    };
    questions_->setYesAction(QuestionExit, [this] {
        confirmExit();
        return YesOutcome::Ended;
    });
}

void App::askExit() {
    questions_->ask(QuestionExit, QStringLiteral("*14…え～！！*Reもう終わっちゃうの！？"));
}

void App::confirmExit() {
    // Only a read-only settings file is reported; any other failed write goes unnoticed and the
    // next start repairs the file. (A folder that refuses the write also reports 75, but the box
    // would wrongly blame the file.)
    const bool readOnly =
        files::fileExists(iniPath()) && (files::attributes(iniPath()) & files::AttrReadOnly);
    if (readOnly) {
        services_.dialogs->messageBox(
            form1_.get(), QStringLiteral("Mofu.iniの書き込みエラー"),
            QStringLiteral("設定ファイル『 Mofu.ini 』が、\r\n"
                           "読み取り専用ファイルになっていて、データを保存できません。\r\n"
                           "読み取り専用のチェックを外して、次回から起動して下さい。"),
            MsgIcon::Information, MsgButtons::Ok);
    } else {
        (void)saveSettingsFile(iniPath(), liveSettings());
    }
    endProgram();
}

void App::endProgram() {
    form1_->closeQuietly();
    form2_->close();
    form3_->close();
    form4_->close();
    QApplication::quit();
}

}  // namespace mofu
