#pragma once
// The settings dialog's rules that need no widget: which file-type boxes a pattern ticks, the
// pattern the ticked boxes make, and what the slide interval field accepts.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace mofu {

inline constexpr int kFileTypeCount = 21;
using FileTypeTicks = std::array<bool, kFileTypeCount>;

// The file-type boxes' captions in index order; each is also the pattern it stands for.
const QStringList& fileTypeCaptions();

// A box is ticked when its caption occurs anywhere in `pattern`, so "*.JPEG" ticks "*.JPE" as
// well. Letter case does not matter, as it does not for the list's patterns.
FileTypeTicks ticksFromPattern(const QString& pattern);

// The captions of the ticked boxes in index order, joined with ";".
QString patternFromTicks(const FileTypeTicks& ticks);

// The value of the interval text when it is a number: optional blanks and sign, digits with
// at most one decimal point ("1." and ".5" are numbers), nothing else.
std::optional<double> intervalSeconds(const QString& text);

// Whether OK may be pressed: a file type ticked and an interval from 1 to 60 seconds.
bool settingsAcceptable(const FileTypeTicks& ticks, const QString& intervalText);

// The slide timer's interval for an accepted interval text, in whole milliseconds.
int intervalMs(const QString& intervalText);

}  // namespace mofu
