#include "viewer/size_format.h"

#include <QRegularExpression>
#include <cmath>

namespace mofu {

namespace {

bool isPatternChar(QChar c) {
    return c == '#' || c == '0' || c == ',' || c == '.';
}

QString groupThousands(const QString& digits) {
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

QString formatNumber(double value, const QString& pattern) {
    // Split the pattern into its number part and the literal text around it.
    int begin = 0;
    while (begin < pattern.size() && !isPatternChar(pattern[begin]))
        ++begin;
    int end = begin;
    while (end < pattern.size() && isPatternChar(pattern[end]))
        ++end;
    const QString prefix = pattern.left(begin);
    const QString number = pattern.mid(begin, end - begin);
    const QString suffix = pattern.mid(end);

    const int point = number.indexOf('.');
    const QString intPart = point < 0 ? number : number.left(point);
    const QString fracPart = point < 0 ? QString() : number.mid(point + 1);
    const int requiredInt = int(intPart.count('0'));
    const int requiredFrac = int(fracPart.count('0'));
    const int places = int(fracPart.count('0') + fracPart.count('#'));
    const bool grouping = intPart.contains(',');

    const double scale = std::pow(10.0, places);
    const double rounded = std::round(std::fabs(value) * scale);  // half away from zero
    const bool negative = value < 0 && rounded != 0;
    QString digits = QString::number(rounded, 'f', 0);
    while (digits.size() <= places)
        digits.prepend('0');
    QString whole = digits.left(digits.size() - places);
    QString fraction = digits.right(places);

    while (fraction.size() > requiredFrac && fraction.endsWith('0'))
        fraction.chop(1);
    whole.remove(QRegularExpression(QStringLiteral("^0+")));
    while (whole.size() < requiredInt)
        whole.prepend('0');
    if (grouping) whole = groupThousands(whole);

    QString out = prefix + (negative ? QStringLiteral("-") : QString()) + whole;
    if (point >= 0 && (!fraction.isEmpty() || requiredFrac > 0)) out += '.' + fraction;
    return out + suffix;
}

QString sizeText(qint64 bytes, const QString& unit, SizeFormat format) {
    if (unit == QLatin1String("B"))
        return formatNumber(double(bytes), format == SizeFormat::AfterLoad
                                               ? QStringLiteral("###,###,##0B")
                                               : QStringLiteral("###,###,###B"));
    if (unit == QLatin1String("KB"))
        return formatNumber(double(bytes) / 1024, QStringLiteral("###,##0.0KB"));
    return formatNumber(double(bytes) / 1024 / 1024, QStringLiteral("###,##0.0#MB"));
}

int gaugeColumns(qint64 bytes) {
    // s x 0.000012 in whole numbers: one column for every 83,333 1/3 bytes, plus one.
    return int(qMax<qint64>(0, bytes) * 12 / 1000000) + 1;
}

QString withTotalPrefix(const QString& text, bool totalMode) {
    if (!totalMode || text.startsWith(QStringLiteral("計")) ||
        text.startsWith(QStringLiteral("合")))
        return text;
    return QStringLiteral("計 ") + text;
}

QString nextUnit(const QString& unit) {
    if (unit == QLatin1String("B")) return QStringLiteral("KB");
    if (unit == QLatin1String("KB")) return QStringLiteral("MB");
    return QStringLiteral("B");
}

QString unitChangeLine(const QString& newUnit) {
    if (newUnit == QLatin1String("KB"))
        return QStringLiteral("*01表示の単位をキロバイトに設定したよ。*16");
    if (newUnit == QLatin1String("MB"))
        return QStringLiteral("*01表示の単位をメガバイトに設定したよ。*16");
    return QStringLiteral("*01表示の単位をバイトに設定したよ。*16");
}

QString emptySizeText(const QString& unit) {
    if (unit == QLatin1String("B")) return QStringLiteral("--B");
    if (unit == QLatin1String("KB")) return QStringLiteral("--KB");
    return QStringLiteral("--MB");
}

}  // namespace mofu
