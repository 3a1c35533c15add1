#pragma once
// What the mascot says when the program starts: by the hour, or by name with a tip.

#include <QString>
#include <QStringList>

namespace mofu {

// The greeting line for an hour of the clock, 0 to 23.
QString greetingForHour(int hour);

// The eight tips of the name greeting, positions 0 to 7.
const QStringList& greetingTips();

// The name greeting with the tip at `tipIndex`.
QString nameGreeting(const QString& name, int tipIndex);

}  // namespace mofu
