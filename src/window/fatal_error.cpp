/*
 * fatalBox builds the title and text of the unexpected-error message; unexpectedError shows it,
 * closes the program's windows and exits with status 1.
 */
#include "window/fatal_error.h"
#include "window/line_break.h"

#include <QStringList>

#include "platform/services.h"
#include "window/form1.h"

namespace mofu {

FatalBox fatalBox(int n, int errorNumber, std::optional<int> questionCode) {
    // Procedures 15, 24 and 25 join their lines with a lone carriage return; the others use
    // LineBreak.
    const bool oldBox = n == FatalSizeLabel || n == FatalLayout || n == FatalReLoad;
    const bool pixloTitle = n == FatalLayout || n == FatalReLoad;
    QString number = QString::number(n) + " - ";
    // The number reads "n - errorNumber", or, for the dispatcher with a question code, "2 - code -
    // errorNumber": code 7 and error 91 give "2 - 7 - 91".
    if (n == FatalDispatcher && questionCode) number += QString::number(*questionCode) + " - ";
    number += QString::number(errorNumber);
    const QStringList lines{
        QStringLiteral("《　予期せぬエラー！　》"),
        QString(),
        QStringLiteral("予期せぬエラーが発生しました。"),
        QStringLiteral("詳しくはヘルプを参照して下さい。"),
        QStringLiteral("《　エラー番号 : ") + number + QStringLiteral("　》"),
    };
    return {pixloTitle ? QStringLiteral("Pixlo BMP Error!") : QStringLiteral("Mofu Err!"),
            lines.join(oldBox ? QStringLiteral("\r") : LineBreak)};
}

void unexpectedError(const Services& services, const ProgramWindows& windows, int n,
                     int errorNumber, std::optional<int> questionCode) {
    const FatalBox box = fatalBox(n, errorNumber, questionCode);
    // The first window, the main one, owns the box.
    services.dialogs->messageBox(windows[0], box.title, box.text, MsgIcon::Warning, MsgButtons::Ok);
    // For the layout's failure the windows are left as they are, and the process exits straight
    // away.
    if (n != FatalLayout) {
        for (QWidget* window : windows) {
            if (!window) continue;
            // The main window is closed through closeQuietly rather than close().
            if (auto* main = qobject_cast<Form1*>(window))
                main->closeQuietly();
            else
                window->close();
        }
    }
    services.process->exit(1);
}

}  // namespace mofu
