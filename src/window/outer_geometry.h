#pragma once
// The arithmetic of a window's outer bounds (frame and caption included), apart from the window.

#include <QMargins>
#include <QRect>
#include <QSize>

namespace mofu {

// `outer` moved so that it lies inside `area` as far as it fits. A window larger than the area
// keeps its top-left corner inside, where its caption and the window manager's buttons are.
QRect keptInside(const QRect& outer, const QRect& area);

// `outer` made no larger than `area`, though never smaller than `least`, and then kept inside
// it: bounds from a larger screen come back wholly on a smaller one.
QRect fittedInside(const QRect& outer, const QRect& area, const QSize& least);

// The inner size of a window whose outer size is `outer` and whose frame is `frame`.
QSize innerSize(const QSize& outer, const QMargins& frame);

}  // namespace mofu
