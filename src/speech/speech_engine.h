#pragma once
// The mascot's speech engine: types a speech text into the balloon one character per tick,
// moves the mouth, changes the face on "*nn" codes, breaks lines ("*Re"), pauses ("*Wa") and
// scrolls ("*Sc"), types "**" as one asterisk, and blinks the eyes between and during texts. Plain
// logic: it owns no widget, timer or clock; each tick returns the rectangle copies to make and what
// changed.
//
// How a widget drives it:
//  - Start-up: paint the whole sprite sheet into the 64 x 64 face box (face 1 sits at the
//    sheet's top-left corner); a new engine already has CurrentFace 1 and BlinkStep 5.
//  - Typing timer: interval typingInterval(speed) ms. On startS(), call engine.startS(text),
//    set the balloon to caption() and start the timer. On every timeout call
//    typingTick(monotonicMs) and apply the result: paste each DrawOp in order from the sheet
//    onto the persistent face image, set the balloon to caption() when captionChanged, and
//    stop the timer when stopped. Keep the timer running through a pause: ticks during a
//    pause do nothing, and the first tick at or after pauseEndsAt() finishes the paused step
//    and goes on typing. For an exact 0.3 s pause, also arm a single-shot timer for
//    pauseEndsAt() when pauseStarted and call typingTick from it.
//  - Blink timer: every 50 ms call blinkTick(random in [0, 1)) and paste its DrawOps.
//  - Speed menu: set the typing timer to typingInterval(newSpeed) and say
//    speedChange(oldSpeed, newSpeed, random) when it is not empty.
//
// The pause is measured on a monotonic clock, so it can neither stall nor stretch when the
// wall clock passes midnight or is set back; no date guard is needed.

#include "speech/face_table.h"
#include "window/line_break.h"

#include <QList>
#include <QString>

namespace mofu {

struct TickResult {
    QList<DrawOp> draws;  // copies from the sprite sheet onto the face box, in order
    bool captionChanged = false;
    bool pauseStarted = false;  // this tick began a pause ("*Re", "*Wa", "*Sc")
    bool stopped = false;       // the text is done: disable the typing timer
};

class SpeechEngine {
public:
    static constexpr qint64 kPauseMs = 300;
    static constexpr int kBlinkIdle = 5;

    explicit SpeechEngine(const FaceTable& faces = FaceTable::standard());

    // Starts typing `kotoba`, replacing whatever was being typed. The face stays; a pause
    // already running goes on, and then typing starts at the text's first character.
    void startS(const QString& kotoba);

    // One tick of the typing timer at `nowMs` on a monotonic clock.
    TickResult typingTick(qint64 nowMs);

    // One tick of the blink timer; `random01` is a uniform number in [0, 1).
    TickResult blinkTick(double random01);

    bool typing() const { return typing_; }
    bool pausing() const { return pausing_; }
    qint64 pauseEndsAt() const { return pauseEndsAt_; }

    const QString& speechText() const { return speechText_; }
    // 1-based position of the next character of speechText().
    qsizetype speechPos() const { return pos_ + 1; }
    int currentFace() const { return currentFace_; }
    int mouthStep() const { return mouthStep_; }
    int blinkStep() const { return blinkStep_; }
    const QString& caption() const { return caption_; }

private:
    enum class Code { None, LineBreak, Wait, Scroll, Face };

    qsizetype charLength(qsizetype index) const;
    void typeStep(qint64 nowMs, TickResult& result);
    void finishPause(TickResult& result);
    void closeIfDone(TickResult& result);
    void append(QList<DrawOp>& ops, const std::optional<DrawOp>& op) const;

    const FaceTable& faces_;
    QString speechText_;
    qsizetype pos_ = 0;  // 0-based
    int currentFace_ = 1;
    int mouthStep_ = 0;
    int blinkStep_ = kBlinkIdle;
    QString caption_;
    bool typing_ = false;

    bool pausing_ = false;
    qint64 pauseEndsAt_ = 0;
    // The paused step still has work to do on its own text when the pause ends; a startS
    // during the pause clears this, so the new text is left alone.
    bool pauseOwnsText_ = false;
    bool scrollAfterPause_ = false;
};

// `text` as part of a speech text that types exactly its own characters: every "*" becomes
// "**", which the engine types as one asterisk, so nothing in it is read as a code. Every name
// and path put into a speech text goes through this (a file may be called "star*night*Sc.bmp").
QString literalSpeech(QString text);

// What a speech text says, for assistive technology: its codes dropped, "*Re" and "*Sc" a line
// break each, "**" one asterisk.
QString spokenText(const QString& kotoba);

// Milliseconds between typing ticks for speed 1 (fastest) to 5.
int typingInterval(int speed);

// What the mascot says when the speed changes from `oldSpeed` (0: none was set) to
// `newSpeed`; empty when it stays the same. `random01` in [0, 1) picks one of two lines.
QString speedChange(int oldSpeed, int newSpeed, double random01);

}  // namespace mofu
