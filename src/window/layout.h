#pragma once
// The main window's layout table: where every control sits, as plain numbers placed once and
// values in the window's outer width W and height H placed at every size change.

#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

namespace mofu {

struct MainControls;

// One coordinate of the table: a plain number, or W or H plus an offset, or not set.
struct LayoutValue {
    enum Kind { Unset, Plain, FromW, FromH };
    Kind kind = Unset;
    int offset = 0;
    int at(int w, int h) const { return offset + (kind == FromW ? w : kind == FromH ? h : 0); }
};

struct LayoutRow {
    QWidget* control;
    LayoutValue left, top, width, height;
};

// The smallest outer size of the main window.
inline constexpr int MinOuterWidth = 609;
inline constexpr int MinOuterHeight = 446;

std::vector<LayoutRow> layoutTable(const MainControls& c);

// Places the rows' values: the plain ones when `first`, the ones in W or H always.
void applyLayoutTable(const std::vector<LayoutRow>& rows, int w, int h, bool first);

// The first placement at creation, for the minimum size, before the layout proper runs.
void placeFirstLayout(const MainControls& c);

}  // namespace mofu
