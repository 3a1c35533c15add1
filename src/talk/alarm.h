#pragma once
// The daily alarm of the talk menu: set, replaced or switched off, and checked every 50 ms.

#include <QObject>
#include <QTime>
#include <optional>

#include "window/context.h"

namespace mofu {

class Questions;
class SpeechView;

// The alarm's text form "h:m:s AMPM": a 12-hour clock without leading zeros, then 午前 or 午後.
QString alarmText(const QTime& time);

// Reads a typed time ("18:00", "9:30:00 午後", "9:30 PM", "2026/12/24 7:05", "18時30分",
// "午後6時30分15秒", "2026年12月24日", a date alone); nothing when the text is not a time. A
// date part is dropped; a date alone is midnight.
std::optional<QTime> parseAlarmTime(const QString& text);

class Alarm : public QObject {
    Q_OBJECT
public:
    Alarm(MainContext& context, Questions& questions, SpeechView& speech,
          QObject* parent = nullptr);

    QString alarmTime() const;  // "OFF" or the alarm's text
    void setAlarm();            // asks for the time
    void menuClicked();         // the talk menu's alarm item
    void check();               // every tick of the 50 ms timer

private:
    MainContext& x_;
    Questions& questions_;
    bool ringing_ = false;
    QString rungAt_;  // the clock's text when the alarm last rang: one box per ringing
};

}  // namespace mofu
