// The WMF player: reads the records and draws them through the device context. Coordinates
// are logical units mapped from the window (SetWindowOrg/Ext, by default the frame) onto the
// whole picture.

#include "viewer/wmf_player.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "viewer/code_page_text.h"
#include "viewer/decode_formats.h"
#include "viewer/metafile_dc.h"

namespace mofu::decode {

namespace {

// Ceiling on the points one PolyPolygon may add to a single path; the record's length is checked
// against its declared counts first, so this only limits shapes whose points really are present.
constexpr std::size_t kMaxPathPoints = 1 << 20;

// Function numbers as read from bytes 4 and 5 of each record; `run` dispatches on them, and any
// other number, or one listed here without a case, falls to its default and draws nothing.
enum Function : std::uint16_t {
    kEof = 0x0000,
    kSaveDc = 0x001E,
    kSetBkMode = 0x0102,
    kSetMapMode = 0x0103,
    kSetRop2 = 0x0104,
    kSetPolyFillMode = 0x0106,
    kRestoreDc = 0x0127,
    kPaintRegion = 0x012B,
    kSelectClipRegion = 0x012C,
    kFillRegion = 0x0228,
    kFrameRegion = 0x0429,
    kSelectObject = 0x012D,
    kSetTextAlign = 0x012E,
    kDibCreatePatternBrush = 0x0142,
    kDeleteObject = 0x01F0,
    kCreatePatternBrush = 0x01F9,
    kSetBkColor = 0x0201,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kOffsetWindowOrg = 0x020F,
    kLineTo = 0x0213,
    kMoveTo = 0x0214,
    kOffsetClipRgn = 0x0220,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kScaleWindowExt = 0x0410,
    kExcludeClipRect = 0x0415,
    kIntersectClipRect = 0x0416,
    kEllipse = 0x0418,
    kRectangle = 0x041B,
    kSetPixel = 0x041F,
    kTextOut = 0x0521,
    kPolyPolygon = 0x0538,
    kRoundRect = 0x061C,
    kPatBlt = 0x061D,
    kCreateRegion = 0x06FF,
    kEscape = 0x0626,
    kArc = 0x0817,
    kPie = 0x081A,
    kChord = 0x0830,
    kDibBitBlt = 0x0940,
    kExtTextOut = 0x0A32,
    kDibStretchBlt = 0x0B41,
    kSetDibToDev = 0x0D33,
    kStretchDib = 0x0F43,
    kCreatePalette = 0x00F7,
    kCreatePenIndirect = 0x02FA,
    kCreateFontIndirect = 0x02FB,
    kCreateBrushIndirect = 0x02FC,
};

// One record: its parameters as 16-bit words, read as zero past the record's end.
struct Record {
    // Points just past the record's six-byte header (a 32-bit size in words, then the 16-bit
    // function).
    const uchar* params = nullptr;
    std::size_t words = 0;
    std::uint16_t function = 0;

    // Word `i`, little-endian. A short or truncated record yields zeros instead of reading past
    // its end, so each case can index fixed offsets without first checking `words`.
    std::uint16_t u(std::size_t i) const { return i < words ? le16(params + 2 * i) : 0; }
    qint16 s(std::size_t i) const { return qint16(u(i)); }
    // Low word first: words 0x5678 then 0x1234 give 0x12345678.
    std::uint32_t u32(std::size_t i) const { return u(i) | std::uint32_t(u(i + 1)) << 16; }
    // A COLORREF: red in the lowest byte, then green, then blue; the top byte is ignored.
    // 0x00FF8000 gives red 0, green 0x80, blue 0xFF.
    QColor colour(std::size_t i) const {
        const std::uint32_t c = u32(i);
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    }
    // The bytes from word `i` to the record's end.
    const uchar* bytesFrom(std::size_t i) const { return params + 2 * std::min(i, words); }
    // Clamped so that an offset past the end gives zero bytes rather than wrapping around.
    std::size_t bytesLeft(std::size_t i) const { return 2 * (words - std::min(i, words)); }
    QPointF point(std::size_t i) const { return QPointF(s(i), s(i + 1)); }  // x, y
};

// Walks the records up to the end-of-file record.
template <typename Visit>
void forEachRecord(const WmfRecords& records, Visit&& visit) {
    // Byte offset of the current record within `records`.
    std::size_t pos = 0;
    while (pos + 6 <= records.size) {
        // The size field counts 16-bit words, header included, so it is doubled to get bytes.
        const std::size_t bytesInRecord = std::size_t(le32(records.data + pos)) * 2;
        // A size under six bytes cannot hold a header and would stall the walk (zero never
        // advances `pos`); one longer than what is left would read past the data. Either ends the
        // walk without visiting that record.
        if (bytesInRecord < 6 || bytesInRecord > records.size - pos) return;
        // The size in bytes is always even, so `(bytes - 6) / 2` is the exact parameter count.
        Record r{records.data + pos + 6, (bytesInRecord - 6) / 2, le16(records.data + pos + 4)};
        // The end-of-file record is never visited; a visitor returning false also ends the walk.
        if (r.function == kEof || !visit(r)) return;
        pos += bytesInRecord;
    }
}

// A rectangle given as its four edges in the records' order (bottom, right, top, left).
QRectF edges(const Record& r, std::size_t i = 0) {
    // Example: words 10, 20, 0, 5 give left 5, top 0, right 20, bottom 10, i.e. QRectF(5, 0, 15,
    // 10); `normalized` keeps boxes written with swapped edges from getting a negative size.
    return QRectF(QPointF(r.s(i + 3), r.s(i + 2)), QPointF(r.s(i + 1), r.s(i))).normalized();
}

// A region object: after its header (the bounding box ends at word 10), bands of equal top and
// bottom, each a list of left and right edges. Bands out of order or overlapping spans make
// no region rather than one Qt would misread.
QRegion regionOf(const Record& r) {
    // Caps the rectangles one region may produce, bounding the work a single record can cause.
    constexpr std::size_t kMaxRects = 1 << 16;
    // Word 5 holds the number of scans; the first scan starts at word 11.
    const std::size_t scans = r.u(5);
    std::vector<QRect> rects;
    std::size_t at = 11;
    int lastBottom = std::numeric_limits<int>::min();
    for (std::size_t i = 0; i < scans; ++i) {
        const std::size_t count = r.u(at);
        // A scan takes count + 4 words: its count, top, bottom, `count` edges and a trailing copy
        // of the count. An odd count cannot pair left and right edges.
        if (count % 2 || r.words < at + 4 + count) return {};
        const int top = r.s(at + 1);
        const int bottom = r.s(at + 2);
        // Each band must start at or below the previous band's bottom and have a positive height.
        if (top < lastBottom || bottom <= top) return {};
        lastBottom = bottom;
        int lastRight = std::numeric_limits<int>::min();
        for (std::size_t k = 0; k < count; k += 2) {
            const int left = r.s(at + 3 + k);
            const int right = r.s(at + 4 + k);
            // Within a band the spans must run left to right without overlapping.
            if (left < lastRight || right <= left || rects.size() >= kMaxRects) return {};
            lastRight = right;
            // The record's right and bottom edges are exclusive while QRect's corners are
            // inclusive, hence the -1: left 0, right 10 gives a width of 10.
            rects.emplace_back(QPoint(left, top), QPoint(right - 1, bottom - 1));
        }
        // Moves past count, top, bottom, the edges and the trailing count.
        at += 4 + count;
    }
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

// Decodes each WMF record into calls on the DeviceContext base, which holds the state in `dc_`,
// the object table and the drawing helpers. It starts with the frame as its window and separately
// remembers the first window the file sets.
class WmfPlayer : public DeviceContext {
public:
    WmfPlayer(const WmfRecords& records, QPainter* painter, const QTransform& toDevice,
              const QRectF& frame, QSize size)
        : DeviceContext(painter, size, Mapping::kWindowIsPicture, toDevice), records_(records) {
        // The window starts as the frame, so a file that never sets one maps the frame onto the
        // whole picture; `firstWindow_` is left untouched by this.
        dc_.windowOrg = frame.topLeft();
        dc_.windowExt = frame.size();
    }

    // Plays every record; false when the file ran over the drawing budget.
    bool play() {
        // The walk stops right after the record that first puts the drawing over budget.
        forEachRecord(records_, [this](const Record& r) {
            run(r);
            return !overBudget();
        });
        return !overBudget();
    }

    // Built from the first SetWindowOrg and the first SetWindowExt independently; empty when the
    // file sets no extent.
    QRectF window() const { return firstWindow_; }

private:
    // The points of a polygon or polyline: a count, then x, y pairs.
    QPolygonF points(const Record& r, std::size_t countAt, std::size_t count) const {
        QPolygonF polygon;
        // A record too short for `count` pairs gives an empty polygon, which callers skip because
        // it has fewer than two points.
        if (r.words < countAt + 1 + 2 * count) return polygon;
        polygon.reserve(qsizetype(count));
        for (std::size_t i = 0; i < count; ++i)
            polygon << r.point(countAt + 1 + 2 * i);
        return polygon;
    }

    // Arc, pie and chord: a box, then a start and an end point, counter-clockwise.
    void arc(const Record& r) {
        // Words 4 to 7 are the box; the start point's x and y are words 3 and 2, and the end
        // point's are words 1 and 0. Pie and chord are closed and filled, an arc is only stroked.
        const ArcKind kind = r.function == kPie     ? ArcKind::kPie
                             : r.function == kChord ? ArcKind::kChord
                                                    : ArcKind::kArc;
        shape(arcPath(edges(r, 4), QPointF(r.s(3), r.s(2)), QPointF(r.s(1), r.s(0)), kind),
              kind != ArcKind::kArc, 16);
    }

    // TextOut and ExtTextOut: the bytes in the font's code page, and the record's advances
    // (logical units) when it has one per byte.
    void textBytes(QPointF at, const uchar* bytes, std::size_t length, const QRectF* box,
                   int options, const Record* dxRecord, std::size_t dxAt) {
        const QString string = decoder_.decode(bytes, length, dc_.font.charset);
        std::vector<double> dx;
        // Advances are used only when the record holds one word per byte and the decoding gave one
        // character per byte. A multi-byte code page yields fewer characters, the advances would
        // no longer line up, and `text` then gets none.
        if (dxRecord && dxRecord->words >= dxAt + length && std::size_t(string.size()) == length) {
            for (std::size_t i = 0; i < length; ++i)
                dx.push_back(dxRecord->s(dxAt + i));
        }
        text(at, string, dx.empty() ? nullptr : &dx, box, options);
    }

    void setWindow(bool org, QPointF value) {
        if (org) {
            dc_.windowOrg = value;
            // Only the first origin and the first extent reach `firstWindow_`; later changes move
            // the live window alone.
            if (!windowOrgSeen_) firstWindow_.moveTopLeft(value);
            windowOrgSeen_ = true;
        } else {
            // The pair carries the extent as (width, height).
            dc_.windowExt = QSizeF(value.x(), value.y());
            if (!windowExtSeen_) firstWindow_.setSize(dc_.windowExt);
            windowExtSeen_ = true;
        }
    }

    const DcObject* regionAt(std::size_t index) const { return objectAt(index, DcObject::Region); }

    // ---- one record ---------------------------------------------------------------------

    void run(const Record& r) {
        switch (r.function) {
            case kSaveDc:
                save();
                return;
            case kRestoreDc:
                // Signed, so a negative value can count back from the newest saved state.
                restore(r.s(0));
                return;
            case kSetBkMode:
                // Mode 2 means opaque; every other value leaves the background transparent.
                dc_.opaqueBk = r.u(0) == 2;
                return;
            case kSetPolyFillMode:
                // A WMF's polygons are filled even-odd whatever mode it sets, as the office
                // suite these files travel between draws them; its EMFs keep their mode.
                return;
            case kSetTextAlign:
                dc_.textAlign = r.u(0);
                return;
            case kSetBkColor:
                dc_.bkColour = r.colour(0);
                return;
            case kSetTextColor:
                dc_.textColour = r.colour(0);
                return;
            case kSetWindowOrg:
                // As in most records here, y comes before x: word 0 is y, word 1 is x.
                setWindow(true, QPointF(r.s(1), r.s(0)));
                return;
            case kSetWindowExt:
                // A zero width or height is ignored so the window keeps a nonzero extent to map
                // from.
                if (r.s(0) != 0 && r.s(1) != 0) setWindow(false, QPointF(r.s(1), r.s(0)));
                return;
            case kOffsetWindowOrg:
                dc_.windowOrg += QPointF(r.s(1), r.s(0));
                return;
            case kScaleWindowExt:
                // Words are y denominator, y numerator, x denominator, x numerator. A width of
                // 1000 with x numerator 2 and denominator 4 becomes 500. Any zero word skips the
                // whole record.
                if (r.s(2) != 0 && r.s(0) != 0 && r.s(3) != 0 && r.s(1) != 0) {
                    dc_.windowExt = QSizeF(dc_.windowExt.width() * r.s(3) / r.s(2),
                                           dc_.windowExt.height() * r.s(1) / r.s(0));
                }
                return;
            case kIntersectClipRect:
            case kExcludeClipRect:
                clipRect(edges(r), r.function == kExcludeClipRect);
                return;
            case kOffsetClipRgn:
                offsetClip(QPointF(r.s(1), r.s(0)));
                return;
            case kSelectClipRegion:
                // A region index that holds no region passes null rather than an empty region.
                combineClip(regionAt(r.u(0)) ? &regionAt(r.u(0))->region : nullptr, 5);
                return;
            case kFillRegion:
            case kPaintRegion:
                if (const DcObject* region = regionAt(r.u(0))) {
                    const QRegion area = region->region;
                    const QBrush saved = dc_.brush;
                    // FillRegion paints with the brush object in word 1, PaintRegion with the
                    // current brush; a missing brush returns before any state is changed.
                    if (r.function == kFillRegion) {
                        const DcObject* brush = objectAt(r.u(1), DcObject::Brush);
                        if (!brush) return;
                        dc_.brush = brush->brush;
                    }
                    QPainterPath path;
                    path.addRegion(area);
                    // The pen is swapped for a fixed one while the region is drawn, and both pen
                    // and brush are put back afterwards, so later records see the state unchanged.
                    const PenSpec pen = std::exchange(dc_.pen, PenSpec{Qt::black, 5, 0, 0});
                    shape(path, true, std::size_t(area.rectCount()) * 4);
                    dc_.pen = pen;
                    dc_.brush = saved;
                }
                return;
            case kFrameRegion:  // region, brush, the frame's height and width
                if (const DcObject* region = regionAt(r.u(0))) {
                    const DcObject* brush = objectAt(r.u(1), DcObject::Brush);
                    if (!brush || brush->brush.style() != Qt::SolidPattern) return;
                    QPainterPath path;
                    path.addRegion(region->region);
                    // Merging the bands makes the frame trace the region's outer outline rather
                    // than each band's edges.
                    path = path.simplified();  // its outline, not each band's
                    const PenSpec pen = std::exchange(
                        dc_.pen, PenSpec{brush->brush.color(), 0,
                                         double(std::max<int>({1, r.s(2), r.s(3)})), 0});
                    shape(path, false, std::size_t(region->region.rectCount()) * 4);
                    dc_.pen = pen;
                }
                return;
            case kCreatePenIndirect: {
                DcObject o{DcObject::Pen, {}, {}, {}, {}};
                // Low four bits are the style and the high byte the flags. The width is the x of
                // the width point (its sign dropped); word 2, its y, is skipped and the colour
                // follows in words 3 and 4.
                o.pen.style = r.u(0) & 0x0F;
                o.pen.flags = r.u(0) & 0xFF00;
                o.pen.width = std::abs(r.s(1));
                o.pen.colour = r.colour(3);
                createObject(o);
                return;
            }
            case kCreateBrushIndirect:
                // Style in word 0, colour in words 1 and 2, hatch in word 3.
                createObject({DcObject::Brush, {}, brushOf(r.u(0), r.colour(1), r.u(3)), {}, {}});
                return;
            case kDibCreatePatternBrush: {
                // The scan pass has no painter, so no bitmap is decoded there. A bitmap that is
                // skipped or fails to decode still creates a brush, so the object indices used by
                // later records still line up.
                QImage pattern = painter_ ? dibImage(r.bytesFrom(2), r.bytesLeft(2)) : QImage();
                createObject({DcObject::Brush,
                              {},
                              pattern.isNull() ? QBrush(Qt::Dense4Pattern) : QBrush(pattern),
                              {},
                              {}});
                return;
            }
            case kCreateFontIndirect: {
                DcObject o{DcObject::Font, {}, {}, {}, {}};
                // Height is word 0, escapement word 2 and weight word 4; words 1, 3, 7 and 8 are
                // not read. Italic and underline share word 5, strike-out and charset share word
                // 6.
                o.font.height = r.s(0);
                o.font.escapement = r.s(2);
                o.font.weight = r.s(4);
                o.font.italic = r.u(5) & 0xFF;
                o.font.underline = r.u(5) >> 8;
                o.font.strikeOut = r.u(6) & 0xFF;
                o.font.charset = r.u(6) >> 8;
                const uchar* face = r.bytesFrom(9);
                // The face name is at most 32 bytes, bounded also by the record's end, and cut at
                // the first NUL; if there is none the whole room is taken.
                const std::size_t room = std::min<std::size_t>(32, r.bytesLeft(9));
                o.font.face = decoder_.decode(
                    face, std::size_t(std::find(face, face + room, 0) - face), o.font.charset);
                createObject(o);
                return;
            }
            case kCreatePatternBrush:
                // The bitmap is not read; a fixed pattern stands in so the object table keeps its
                // slot.
                createObject({DcObject::Brush, {}, QBrush(Qt::Dense4Pattern), {}, {}});
                return;
            case kCreateRegion:
                // A malformed region still becomes an object, an empty one, keeping later indices
                // aligned.
                createObject({DcObject::Region, {}, {}, {}, regionOf(r)});
                return;
            case kCreatePalette:
                createObject({DcObject::Other, {}, {}, {}, {}});
                return;
            case kSelectObject:
                selectObject(r.u(0));
                return;
            case kDeleteObject:
                removeObject(r.u(0));
                return;
            case kMoveTo:
                // The current position is read and advanced by LineTo only.
                dc_.position = QPointF(r.s(1), r.s(0));
                return;
            case kLineTo: {
                const QPointF to(r.s(1), r.s(0));
                QPainterPath path(dc_.position);
                path.lineTo(to);
                dc_.position = to;
                shape(path, false, 2);
                return;
            }
            case kPolygon:
            case kPolyline: {
                const QPolygonF polygon = points(r, 0, r.u(0));
                // Fewer than two points, a too-short record included, draws nothing.
                if (polygon.size() < 2) return;
                QPainterPath path;
                path.addPolygon(polygon);
                // A polyline stays open and is only stroked; a polygon is closed and filled.
                if (r.function == kPolygon) path.closeSubpath();
                shape(path, r.function == kPolygon, std::size_t(polygon.size()));
                return;
            }
            case kPolyPolygon: {
                // Word 0 is the polygon count, the per-polygon point counts follow, and then all
                // the points. Counts 4 and 3 give total 7 and need 1 + 2 + 14 = 17 words, checked
                // before any point is read.
                const std::size_t count = r.u(0);
                std::size_t total = 0;
                for (std::size_t i = 0; i < count; ++i)
                    total += r.u(1 + i);
                if (r.words < 1 + count + 2 * total) return;
                if (total > kMaxPathPoints) return;  // no picture has such a shape
                QPainterPath path;
                std::size_t at = 1 + count;
                for (std::size_t i = 0; i < count; ++i) {
                    const std::size_t n = r.u(1 + i);
                    QPolygonF polygon;
                    polygon.reserve(qsizetype(n));
                    for (std::size_t k = 0; k < n; ++k)
                        polygon << r.point(at + 2 * k);
                    path.addPolygon(polygon);
                    // All the polygons share one path, so where they overlap is decided by the
                    // path's fill rule, which for QPainterPath defaults to odd-even.
                    path.closeSubpath();
                    at += 2 * n;
                }
                shape(path, true, total);
                return;
            }
            case kRectangle:
            case kEllipse: {
                QPainterPath path;
                if (r.function == kRectangle) {
                    path.addRect(edges(r));
                } else {
                    path.addEllipse(edges(r));
                }
                shape(path, true, 4);
                return;
            }
            case kRoundRect: {
                QPainterPath path;
                // Words 0 and 1 are the height and width of the corner ellipse, halved here into
                // radii; the box starts at word 2.
                path.addRoundedRect(edges(r, 2), std::abs(r.s(1)) / 2.0, std::abs(r.s(0)) / 2.0);
                shape(path, true, 8);
                return;
            }
            case kArc:
            case kPie:
            case kChord:
                arc(r);
                return;
            case kSetPixel: {
                // Colour in words 0 and 1, then y at word 2 and x at word 3.
                setPixel(QPointF(r.s(3), r.s(2)), r.colour(0));
                return;
            }
            case kPatBlt:
                // Raster operation in words 0 and 1, then height, width, y and x in that reverse
                // order.
                patBlt(r.u32(0), QRectF(r.s(5), r.s(4), r.s(3), r.s(2)));
                return;
            case kTextOut: {
                // Word 0 is the byte count (negative counts as 0), the text is padded to whole
                // words, and y then x follow it. Length 5 pads to 3 words, puts y at word 4 and x
                // at word 5, and so needs 6 words.
                const std::size_t length = std::size_t(std::max<int>(0, r.s(0)));
                const std::size_t padded = (length + 1) / 2;
                if (r.words < 1 + padded + 2) return;
                textBytes(QPointF(r.s(2 + padded), r.s(1 + padded)), r.bytesFrom(1), length,
                          nullptr, 0, nullptr, 0);
                return;
            }
            case kExtTextOut: {
                const std::size_t length = std::size_t(std::max<int>(0, r.s(2)));
                const int options = r.u(3);
                // Either option bit 0x0002 or 0x0004 means a rectangle (left, top, right, bottom
                // in words 4 to 7) comes before the text, moving the text from word 4 to word 8.
                const bool hasBox = options & 0x0006;
                const std::size_t textAt = hasBox ? 8 : 4;
                const std::size_t padded = (length + 1) / 2;
                // Only the text is checked against the record's length here; `textBytes` checks
                // whether the advances are present.
                if (r.words < textAt + padded) return;
                const QRectF box =
                    QRectF(QPointF(r.s(4), r.s(5)), QPointF(r.s(6), r.s(7))).normalized();
                textBytes(QPointF(r.s(1), r.s(0)), r.bytesFrom(textAt), length,
                          hasBox ? &box : nullptr, options, &r, textAt + padded);
                return;
            }
            case kStretchDib:
                // Raster operation in words 0 and 1; the source's height, width, y and x in words
                // 3 to 6; the destination's height, width, y and x in words 7 to 10; the bitmap
                // from word 11.
                blit(
                    r.u32(0), QRectF(r.s(10), r.s(9), r.s(8), r.s(7)),
                    dibSourceRect(r.bytesFrom(11), r.bytesLeft(11), r.s(6), r.s(5), r.s(4), r.s(3)),
                    r.bytesFrom(11), r.bytesLeft(11));
                return;
            case kDibStretchBlt:
                // With no bitmap the record has one word more before the destination, which then
                // sits in words 7 to 10; with one, the destination is in words 6 to 9 and the
                // bitmap starts at word 10.
                if (r.words == 11) {  // no bitmap: a pattern fill
                    patBlt(r.u32(0), QRectF(r.s(10), r.s(9), r.s(8), r.s(7)));
                } else {
                    blit(r.u32(0), QRectF(r.s(9), r.s(8), r.s(7), r.s(6)),
                         dibSourceRect(r.bytesFrom(10), r.bytesLeft(10), r.s(5), r.s(4), r.s(3),
                                       r.s(2)),
                         r.bytesFrom(10), r.bytesLeft(10));
                }
                return;
            case kDibBitBlt:
                // Exactly 9 words means no bitmap. With a bitmap the source has no size of its
                // own, so the destination's width and height (words 5 and 4) are passed as the
                // source's too.
                if (r.words == 9) {
                    patBlt(r.u32(0), QRectF(r.s(8), r.s(7), r.s(6), r.s(5)));
                } else {
                    blit(r.u32(0), QRectF(r.s(7), r.s(6), r.s(5), r.s(4)),
                         dibSourceRect(r.bytesFrom(8), r.bytesLeft(8), r.s(3), r.s(2), r.s(5),
                                       r.s(4)),
                         r.bytesFrom(8), r.bytesLeft(8));
                }
                return;
            case kSetDibToDev:
                // Always a plain copy; the source rectangle is passed empty.
                blit(kSrcCopy, QRectF(r.s(8), r.s(7), r.s(6), r.s(5)), QRect(), r.bytesFrom(9),
                     r.bytesLeft(9));
                return;
            default:
                return;  // palettes, regions, escapes and modes that change nothing here
        }
    }

    const WmfRecords& records_;
    CodePageText decoder_;
    QRectF firstWindow_;
    bool windowOrgSeen_ = false;
    bool windowExtSeen_ = false;
};

// Whether a bit-block record combines its bitmap with what the paper shows.
bool needsPaper(const WmfRecords& records) {
    // Set by each bit-block record's raster operation; the walk stops at the first one that
    // combines, so a later record cannot clear it.
    bool found = false;
    forEachRecord(records, [&found](const Record& r) {
        if (r.function == kStretchDib || r.function == kDibStretchBlt || r.function == kDibBitBlt) {
            found = combinesWithPaper(r.u32(0));
        }
        return !found;
    });
    return found;
}

}  // namespace

// Collects the chunks of an EMF carried in comment escapes. Each chunk's size is at words 13 and
// 14, the EMF's whole size at words 17 and 18, and its bytes start at word 19.
QByteArray wmfEmbeddedEmf(const WmfRecords& records) {
    QByteArray emf;
    std::size_t declared = 0;
    bool whole = true;
    forEachRecord(records, [&](const Record& r) {
        // ESCAPE, MFCOMMENT, "WMFC", type 1: one chunk of the EMF.
        if (r.function != kEscape || r.u(0) != 0x000F || r.u32(2) != 0x43464D57 || r.u32(4) != 1) {
            return true;
        }
        const std::size_t chunk = r.u32(13);
        const std::size_t total = r.u32(17);
        // The first chunk fixes the declared size; each later chunk must declare the same size,
        // fit in its record and not overflow it. A total of 3000 may come as 2000 + 1000.
        if (emf.isEmpty()) declared = total;
        if (total != declared || chunk > r.bytesLeft(19) ||
            std::size_t(emf.size()) + chunk > declared) {
            whole = false;
            return false;
        }
        emf.append(reinterpret_cast<const char*>(r.bytesFrom(19)), qsizetype(chunk));
        return true;
    });
    // Any mismatch, a zero declared size, or chunks that stop short of the whole return nothing,
    // so no partial EMF is ever returned.
    if (!whole || declared == 0 || std::size_t(emf.size()) != declared) return {};
    return emf;
}

QRectF wmfDrawingFrame(const WmfRecords& records) {
    // A pass with no painter, a unit frame and a 1x1 size, run only to learn the window the file
    // sets and the extent of what it draws.
    WmfPlayer scan(records, nullptr, QTransform(), QRectF(0, 0, 1, 1), QSize(1, 1));
    scan.play();
    const QRectF window = scan.window();
    // Without a nonzero window width and height, the drawn extent is used instead.
    if (window.width() != 0 && window.height() != 0) return window;
    return scan.drawn();
}

QImage playWmf(const WmfRecords& records, const QRectF& frame, QSize size) {
    // An empty size or a zero-extent frame returns a null picture before the scale below would
    // divide by zero.
    if (size.isEmpty() || frame.width() == 0 || frame.height() == 0) return {};
    // The translation is applied first, then the scale. A frame of (100, 200, 1000, 500) onto
    // 500x250 maps the point (600, 450) to (500, 250), then to (250, 125); a negative extent gives
    // a negative scale and mirrors.
    const QTransform toDevice =
        QTransform::fromTranslate(-frame.left(), -frame.top()) *
        QTransform::fromScale(size.width() / frame.width(), size.height() / frame.height());
    // The player's result, false once the drawing went over budget, is what the drawing function
    // returns to `drawMetafile`.
    return drawMetafile(size, needsPaper(records), [&](QPainter* painter) {
        WmfPlayer player(records, painter, toDevice, frame, size);
        return player.play();
    });
}

}  // namespace mofu::decode
