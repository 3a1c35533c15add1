#include "window/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace mofu {

QFont uiFont(qreal pointSize, bool bold) {
    static const QString family = [] {
        const QString name = QStringLiteral("ＭＳ Ｐゴシック");
        const QStringList substitutes = {QStringLiteral("IPAPGothic"),
                                         QStringLiteral("Noto Sans CJK JP"),
                                         QStringLiteral("VL PGothic")};
        QFont::insertSubstitutions(name, substitutes);
        // The first face installed is named straight away: a font asked for by a name the
        // system lacks costs the font database a search, and a list of stand-ins of its own,
        // before it comes to the substitutes.
        const QStringList installed = QFontDatabase::families();
        for (const QString& candidate : QStringList{name} + substitutes) {
            if (installed.contains(candidate, Qt::CaseInsensitive)) return candidate;
        }
        return name;
    }();
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

void withApplicationFont(const QFont& font, const std::function<void()>& work) {
    const QFont applicationFont = QApplication::font();
    QApplication::setFont(font);
    work();
    QApplication::setFont(applicationFont);
}

}  // namespace mofu
