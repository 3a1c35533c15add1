#include "window/outer_geometry.h"

#include <algorithm>

namespace mofu {

QRect keptInside(const QRect& outer, const QRect& area) {
    QRect r = outer;
    // Right and bottom first, so that the left and top edges win where the window is too big.
    r.moveLeft(std::max(area.left(), std::min(r.left(), area.left() + area.width() - r.width())));
    r.moveTop(std::max(area.top(), std::min(r.top(), area.top() + area.height() - r.height())));
    return r;
}

QRect fittedInside(const QRect& outer, const QRect& area, const QSize& least) {
    const QSize size = outer.size().boundedTo(area.size()).expandedTo(least);
    return keptInside(QRect(outer.topLeft(), size), area);
}

QSize innerSize(const QSize& outer, const QMargins& frame) {
    return QSize(outer.width() - frame.left() - frame.right(),
                 outer.height() - frame.top() - frame.bottom());
}

}  // namespace mofu
