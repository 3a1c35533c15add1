#pragma once
// The full view's arithmetic, apart from the window: where a picture goes on the screen, and
// which file each slide-show tick loads and what the caption says.

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace mofu {

// A picture of natural size `picture` shrunk to `screen` — by the width first, then by the
// height that the first step left — and centred in `window`. A picture that fits keeps its
// size: the full view never enlarges.
QRectF fitPicture(QSizeF picture, QSizeF screen, QSizeF window);

// Where a slide show stands between ticks. Both numbers are 64-bit: a show with no focused
// entry never ends, and its numbering keeps growing.
struct SlideShowState {
    qint64 index = 0;   // the list entry that the next tick loads
    qint64 number = 2;  // the number that picture will bear in the caption
};

// The start of a show over a list of `count` entries whose focused entry is `listIndex` (-1 for
// none): the show begins after it, wrapping to the first entry. Nothing for an empty list.
std::optional<SlideShowState> startSlideShow(qint64 count, qint64 listIndex);

// One tick: the entry to load, its number, where the show goes next, and whether it ends here
// (it has come round to the focused entry, which was on screen at the start).
struct SlideStep {
    qint64 loadIndex = 0;
    qint64 number = 0;
    SlideShowState next;
    bool ended = false;
};
// `count` must be above 0. An index left beyond the list (the list shrank meanwhile) wraps to
// the first entry.
SlideStep stepSlideShow(const SlideShowState& state, qint64 count, qint64 listIndex);

// The caption "n/N : name".
QString slideCaption(qint64 number, qint64 count, const QString& name);

// What the caption gains when the show ends.
inline constexpr char kSlideEndMark[] = " (END)";

}  // namespace mofu
