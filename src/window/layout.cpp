/*
 * Builds the main window's control positions and applies them: each row gives a control's left,
 * top, width and height as a plain number, an offset from the outer width W or height H, or unset.
 * placeFirstLayout places the whole table once at the minimum size; later passes with first false
 * recompute only the W- and H-relative values.
 */
#include "window/layout.h"

#include <QComboBox>
#include <QLineEdit>

#include "window/controls.h"
#include "window/drive_list.h"
#include "window/file_list.h"
#include "window/folder_list.h"
#include "window/form1.h"

namespace mofu {

namespace {

// These short builders keep each table row on one line: n for a plain number, w and h for offsets
// added to W or H, and unset for a coordinate the table leaves alone.
constexpr LayoutValue n(int v) {
    return {LayoutValue::Plain, v};
}
constexpr LayoutValue w(int v) {
    return {LayoutValue::FromW, v};
}
constexpr LayoutValue h(int v) {
    return {LayoutValue::FromH, v};
}
constexpr LayoutValue unset() {
    return {};
}

}  // namespace

std::vector<LayoutRow> layoutTable(const MainControls& c) {
    // At the minimum size of 609 x 446, command10's left w(-50) gives 559, text1's width w(-318)
    // gives 291 and file1's height h(-265) gives 181.
    std::vector<LayoutRow> rows = {
        {c.command4, n(170), n(5), n(21), n(21)},
        {c.command3, n(191), n(5), n(21), n(21)},
        {c.command6, n(220), n(5), n(21), n(21)},
        {c.command9, n(250), n(5), n(21), n(21)},
        {c.command13, n(280), n(5), n(21), n(21)},
        {c.command12, n(301), n(5), n(21), n(21)},
        {c.command11, n(330), n(5), n(21), n(21)},
        {c.command15, n(360), n(5), n(21), n(21)},
        {c.command2, n(381), n(5), n(21), n(21)},
        {c.command7, n(402), n(5), n(21), n(21)},
        {c.command25, n(500), n(5), n(21), n(21)},
        {c.command5, n(530), n(5), n(21), n(21)},
        {c.image4, n(530), n(5), n(21), n(21)},
        {c.command10, w(-50), n(5), n(31), n(21)},
        {c.drive1, n(10), n(5), n(151), unset()},
        {c.dir1, n(10), n(30), n(151), n(160)},
        {c.file1, n(10), n(200), n(151), h(-265)},
        {c.command16, n(10), h(-56), n(21), n(21)},
        {c.command17, n(31), h(-56), n(21), n(21)},
        {c.command18, n(52), h(-56), n(21), n(21)},
        {c.shape5, n(80), h(-56), n(41), n(21)},
        {c.label11, n(80), h(-52), n(41), n(21)},
        {c.command1, n(280), h(-56), n(21), n(21)},
        {c.text1, n(301), h(-56), w(-318), n(21)},
        {c.picture5, n(170), n(30), w(-288), h(-185)},
        {c.shape1, n(170), h(-146), w(-188), n(76)},
        {c.picture2, n(180), h(-136), n(64), n(64)},
        {c.label1, n(250), h(-136), w(-278), n(61)},
        {c.label2[0], w(-79), h(-126), n(51), n(21)},
        {c.label2[1], w(-79), h(-96), n(51), n(21)},
        {c.image1, w(-109), n(30), n(91), n(61)},
        {c.picture6, w(-109), n(100), n(91), n(21)},
        {c.label3, n(0), n(0), n(91), n(21)},
        {c.picture4, w(-109), n(130), n(91), h(-365)},
        {c.command8, w(-109), h(-227), n(31), n(12)},
        {c.label6, w(-79), h(-226), n(31), n(11)},
        {c.command14, w(-49), h(-227), n(31), n(12)},
        {c.label4, w(-109), h(-206), n(91), n(21)},
        {c.label5, w(-109), h(-176), n(91), n(21)},
        {c.label8, w(-109), h(-176), n(91), n(21)},
        {c.shape2, w(-109), h(-176), n(91), n(7)},
        {c.shape4, w(-109), h(-169), n(91), n(7)},
        {c.shape3, w(-109), h(-162), n(91), n(7)},
        {c.command21, n(490), n(324), n(91), n(21)},
        {c.label9, n(170), n(303), n(301), n(21)},
        {c.label10, n(170), n(324), n(301), n(21)},
    };
    // Each member j of a three-control array steps right by a fixed pitch: for j = 2, command24
    // sits at 472, command19 at 230, command20 at 251 and image9 at 550.
    for (int j = 0; j < 3; ++j) {
        rows.push_back({c.command24[j], n(430 + 21 * j), n(5), n(21), n(21)});
        rows.push_back({c.command19[j], n(130 + 50 * j), h(-56), n(21), n(21)});
        rows.push_back({c.command20[j], n(151 + 50 * j), h(-56), n(21), n(21)});
        rows.push_back({c.image9[j], n(490 + 30 * j), n(304), n(30), n(20)});
    }
    return rows;
}

void applyLayoutTable(const std::vector<LayoutRow>& rows, int w, int h, bool first) {
    for (const LayoutRow& row : rows) {
        QRect g = row.control->geometry();
        // An unset value keeps the control's current one, as with drive1's height. A plain value
        // applies only on the first placement, so later passes keep whatever a plain coordinate
        // holds. W- and H-relative values are recomputed on every pass.
        auto pick = [&](const LayoutValue& v, int current) {
            if (v.kind == LayoutValue::Unset) return current;
            if (v.kind == LayoutValue::Plain && !first) return current;
            return v.at(w, h);
        };
        const QRect target(pick(row.left, g.x()), pick(row.top, g.y()), pick(row.width, g.width()),
                           pick(row.height, g.height()));
        // An unchanged rectangle is skipped, so no setGeometry call is made for it.
        if (target != g) row.control->setGeometry(target);
    }
}

void placeFirstLayout(const MainControls& c) {
    applyLayoutTable(layoutTable(c), MinOuterWidth, MinOuterHeight, true);
}

}  // namespace mofu
