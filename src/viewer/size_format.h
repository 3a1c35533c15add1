#pragma once
// The file size in bytes, kilobytes or megabytes, the floppy gauge and the total prefix.

#include <QString>

namespace mofu {

// A number in a classic format pattern: '#' a digit shown only when significant, '0' a digit
// always shown, ',' thousands separators, '.' the decimal point; the value is rounded half away
// from zero to the places given. Other characters stand as they are.
QString formatNumber(double value, const QString& pattern);

enum class SizeFormat { AfterLoad, AfterUnitChange };

// The size label's text for `bytes` in `unit` ("B", "KB" or "MB").
QString sizeText(qint64 bytes, const QString& unit, SizeFormat format);

// How many of the gauge picture's columns a size uncovers.
int gaugeColumns(qint64 bytes);

// The label text in total mode: "計 " before every text that starts with neither 計 nor 合.
QString withTotalPrefix(const QString& text, bool totalMode);

// The unit after `unit` in the click cycle B → KB → MB → B, and the line that announces it.
QString nextUnit(const QString& unit);
QString unitChangeLine(const QString& newUnit);

// "--B", "--KB" or "--MB": the label with no file.
QString emptySizeText(const QString& unit);

}  // namespace mofu
