#include "window/fonts.h"

#include <QStringList>

namespace mofu {

QFont uiFont(qreal pointSize, bool bold) {
    static const QString family = [] {
        const QString name = QStringLiteral("ＭＳ Ｐゴシック");
        QFont::insertSubstitutions(
            name, {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP"),
                   QStringLiteral("VL PGothic")});
        return name;
    }();
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

}  // namespace mofu
