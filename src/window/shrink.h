#pragma once
// Shrinking a picture to fit a box. Qt's smooth scaling averages every picture pixel into the
// box, but works on four-byte pixels only and copies any other picture whole first: for a
// photograph held as three bytes a pixel, a copy of 96 MB before the work even starts. Such a
// picture is averaged down here instead, straight from its own rows.

#include <QImage>
#include <QSize>

namespace mofu {

// `picture` scaled to `size` (aspect ratio not kept), smoothly: each box pixel the average of
// the picture pixels it covers. A picture more than four times the box is first thinned to four
// times the box by skipping pixels, which is fast and looks the same once averaged.
QImage shrunkToFit(const QImage& picture, QSize size);

// An RGB888 `picture` no smaller than `size` either way, scaled down to it: each pixel the
// average of the area of the picture it covers, partly covered pixels counting in part; RGB32.
QImage areaAverage(const QImage& picture, QSize size);

}  // namespace mofu
