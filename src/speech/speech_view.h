#pragma once
// The mascot on screen: drives the speech engine from the typing and blink timers, pastes the
// face parts that each tick asks for onto the face box and types the balloon.

#include <QImage>
#include <QObject>
#include <QString>
#include <memory>

#include "speech/speech_engine.h"

class QTimer;

namespace mofu {

struct MainControls;
struct Services;

class SpeechView : public QObject {
    Q_OBJECT
public:
    SpeechView(MainControls& controls, const Services& services, QObject* parent = nullptr);

    // Starts typing a speech text, replacing whatever is being typed.
    void startS(const QString& kotoba);

    // The ticked speed item, 1 (fastest) to 5; 0 when none is ticked.
    int speed() const;
    // Ticks item `speed` and sets the typing interval, saying nothing (start-up).
    void setSpeed(int speed);

    // Shows the whole sprite sheet in the face box: face 1 in its rest pose.
    void showSheet();

    const SpeechEngine& engine() const { return engine_; }

    // Runs one typing tick or blink tick now (the timers call these).
    void typingTick();
    void blinkTick();

signals:
    // After every blink tick: the 50 ms timer also serves the alarm.
    void blinkTicked();

private:
    void speedClicked(int index);
    void apply(const TickResult& result);

    MainControls& c_;
    const Services& services_;
    SpeechEngine engine_;
    QImage sheet_;
    QTimer* pauseTimer_;
};

}  // namespace mofu
