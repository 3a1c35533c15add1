#pragma once
// The yes/no questions asked in the balloon: the lock of the main window while one is open,
// the answer labels with their hover look, and the dispatcher that runs the answer.

#include <QObject>
#include <QString>
#include <functional>
#include <map>

#include "window/context.h"

namespace mofu {

// What a "はい" action leaves for the dispatcher's common steps.
enum class YesOutcome {
    Done,         // the common steps follow
    ReloadAfter,  // the common steps follow with a re-read of the file list
    Ended,        // the dispatcher ends here (the program ended, or the action unlocked itself)
};

enum QuestionCode {
    QuestionAlarm = 0,
    QuestionDelete = 1,
    QuestionWallpaperCentred = 2,
    QuestionWallpaperTiled = 3,
    QuestionConvert = 4,
    QuestionExit = 6,
    QuestionJump1 = 7,
    QuestionJump2 = 8,
    QuestionJump3 = 9,
};

class Questions : public QObject {
    Q_OBJECT
public:
    explicit Questions(MainContext& context, QObject* parent = nullptr);

    // The mascot asks `text`; the code is kept and the window locked for the answer.
    void ask(int code, const QString& text);

    // Locks (false) or unlocks (true) the main window, showing or hiding the answers.
    void allSS(bool mode);

    // The "はい" action of a question code, owned by the feature that asks it.
    void setYesAction(int code, std::function<YesOutcome()> action);

    // The dispatcher: a click on the answer `index` (0 "はい", 1 "いいえ").
    void answer(int index);

    // The "いいえ" line of a code ("" for none).
    static QString noLine(int code);

    // The answer that has the keyboard when question `code` is asked: 0 "はい", 1 "いいえ".
    // Enter or Space gives the answer with the focus, Esc always "いいえ"; Tab and the arrow keys
    // move between the two.
    static int defaultAnswer(int code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setLook(int index, bool highlighted);
    void commonSteps(int returnIndex, bool reloadAfter);

    MainContext& x_;
    std::map<int, std::function<YesOutcome()>> yes_;
};

}  // namespace mofu
