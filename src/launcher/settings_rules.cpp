#include "launcher/settings_rules.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace mofu {

const QStringList& fileTypeCaptions() {
    static const QStringList captions{"*.GIF",  "*.XBM",  "*.JPG", "*.JPE",  "*.JPEG", "*.JFIF",
                                      "*.BMP",  "*.RLE",  "*.ICO", "*.CUR",  "*.WMF",  "*.EMF",
                                      "*.XIF",  "*.PNG",  "*.TIF", "*.TIFF", "*.WEBP", "*.AVIF",
                                      "*.HEIC", "*.HEIF", "*.JXL"};
    return captions;
}

FileTypeTicks ticksFromPattern(const QString& pattern) {
    FileTypeTicks ticks{};
    const QStringList& captions = fileTypeCaptions();
    for (int i = 0; i < kFileTypeCount; ++i)
        ticks[i] = pattern.contains(captions[i], Qt::CaseInsensitive);
    return ticks;
}

QString patternFromTicks(const FileTypeTicks& ticks) {
    QStringList chosen;
    const QStringList& captions = fileTypeCaptions();
    for (int i = 0; i < kFileTypeCount; ++i)
        if (ticks[i]) chosen.append(captions[i]);
    return chosen.join(u';');
}

std::optional<double> intervalSeconds(const QString& text) {
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?\s*(\d+\.?\d*|\.\d+)\s*$)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const double value = match.captured(1).toDouble();
    return text.trimmed().startsWith(u'-') ? -value : value;
}

bool settingsAcceptable(const FileTypeTicks& ticks, const QString& intervalText) {
    if (std::none_of(ticks.begin(), ticks.end(), [](bool t) { return t; })) return false;
    const std::optional<double> seconds = intervalSeconds(intervalText);
    return seconds && *seconds >= 1 && *seconds <= 60;
}

int intervalMs(const QString& intervalText) {
    return int(std::lround(intervalSeconds(intervalText).value_or(0) * 1000));
}

}  // namespace mofu
