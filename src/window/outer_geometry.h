#pragma once
// The arithmetic of a window's outer bounds (frame and caption included), apart from the window.

#include <QMargins>
#include <QRect>
#include <QSize>

namespace mofu {

// `outer` moved so that it lies inside `area` as far as it fits. A window larger than the area
// keeps its top-left corner inside, where its caption and the window manager's buttons are.
QRect keptInside(const QRect& outer, const QRect& area);

// The inner size of a window whose outer size is `outer` and whose frame is `frame`.
QSize innerSize(const QSize& outer, const QMargins& frame);

}  // namespace mofu
