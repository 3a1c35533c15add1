#pragma once
// What the mascot says when asked for the time or the date: the time and date texts and the
// calendar of Japanese holidays and days of note, each with two texts.

#include <QDate>
#include <QString>
#include <QTime>
#include <array>

namespace mofu {

// Two texts of which one is said, each with equal chance.
using TwoTexts = std::array<QString, 2>;

// Which of two texts a uniform r (0 <= r < 1) picks.
int pickOfTwo(double r);

// "午前 h時 m分" on a 12-hour clock, 12 for the hour after midnight and after noon.
QString timeText(const QTime& time);
// "yyyy年 m月 d日", without leading zeros in month and day.
QString dateText(const QDate& date);

// The key the calendar is searched with: month and day, "MM/dd".
QString dateKey(const QDate& date);
// The key of the vernal equinox day in `year`: "03/20" in years with remainder 0 or 1 modulo 4,
// "03/21" in the others. The autumnal equinox is always "09/23".
QString vernalEquinoxKey(int year);

// The answers to "what time is it" at `time`.
TwoTexts timeTalk(const QTime& time);
// The answers to "what is the date" on `date`: the day's holiday or day of note, or the date.
TwoTexts dateTalk(const QDate& date);

}  // namespace mofu
