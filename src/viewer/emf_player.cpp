// The EMF player: reads the records and draws them through the device context. The header's
// frame (0.01 mm) is the picture; the reference device's resolution (its size in pixels and in
// millimetres) takes logical units there through the map mode, window, viewport and world
// transform. Drawing records between BeginPath and EndPath build the path instead.

#include "viewer/emf_player.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "viewer/decode_formats.h"
#include "viewer/metafile_dc.h"

namespace mofu::decode {

namespace {

// Record type numbers as they appear in the first 32-bit field of each record. draws() tests some
// of them as numeric ranges, so a range there takes in every number between its ends, named here
// or not.
enum Type : std::uint32_t {
    kHeader = 1,
    kPolyBezier = 2,
    kPolygon = 3,
    kPolyline = 4,
    kPolyBezierTo = 5,
    kPolylineTo = 6,
    kPolyPolyline = 7,
    kPolyPolygon = 8,
    kSetWindowExtEx = 9,
    kSetWindowOrgEx = 10,
    kSetViewportExtEx = 11,
    kSetViewportOrgEx = 12,
    kEof = 14,
    kSetPixelV = 15,
    kSetMapMode = 17,
    kSetBkMode = 18,
    kSetPolyFillMode = 19,
    kSetTextAlign = 22,
    kSetTextColor = 24,
    kSetBkColor = 25,
    kOffsetClipRgn = 26,
    kMoveToEx = 27,
    kExcludeClipRect = 29,
    kIntersectClipRect = 30,
    kScaleViewportExtEx = 31,
    kScaleWindowExtEx = 32,
    kSaveDc = 33,
    kRestoreDc = 34,
    kSetWorldTransform = 35,
    kModifyWorldTransform = 36,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrushIndirect = 39,
    kDeleteObject = 40,
    kEllipse = 42,
    kRectangle = 43,
    kRoundRect = 44,
    kArc = 45,
    kChord = 46,
    kPie = 47,
    kCreatePalette = 49,
    kLineTo = 54,
    kArcTo = 55,
    kBeginPath = 59,
    kEndPath = 60,
    kCloseFigure = 61,
    kFillPath = 62,
    kStrokeAndFillPath = 63,
    kStrokePath = 64,
    kSelectClipPath = 67,
    kGdiComment = 70,
    kAbortPath = 68,
    kFillRgn = 71,
    kFrameRgn = 72,
    kPaintRgn = 74,
    kExtSelectClipRgn = 75,
    kBitBlt = 76,
    kStretchBlt = 77,
    kSetDiBitsToDevice = 80,
    kStretchDiBits = 81,
    kExtCreateFontIndirectW = 82,
    kExtTextOutA = 83,
    kExtTextOutW = 84,
    kPolyBezier16 = 85,
    kPolygon16 = 86,
    kPolyline16 = 87,
    kPolyBezierTo16 = 88,
    kPolylineTo16 = 89,
    kPolyPolyline16 = 90,
    kPolyPolygon16 = 91,
    kCreateMonoBrush = 93,
    kCreateDibPatternBrushPt = 94,
    kExtCreatePen = 95,
    kPolyDraw = 56,
    kPolyDraw16 = 92,
    kSmallTextOut = 108,
    kAlphaBlend = 114,
    kTransparentBlt = 116,
    kGradientFill = 118,
};

// Caps on counts read from a record, checked before any count is multiplied by an element size.
// With 8-byte points, 1 << 20 points need at most 8 MiB, so the multiplication stays far below
// overflow. Region coordinates are clamped to ±2^28 (268435456).
constexpr std::size_t kMaxPathPoints = 1 << 20;
constexpr std::size_t kMaxRegionRects = 1 << 16;
constexpr qint64 kMaxRegionCoordinate = 1 << 28;
// The high bit of a SelectObject index marks a stock object; the low bits then pick it.
constexpr std::uint32_t kStockObject = 0x80000000;

// One record, read as zero past its end.
struct Record {
    // p points at the record's first byte, where the type and the size sit at offsets 0 and 4.
    // Every other offset in this file is counted from p.
    const uchar* p = nullptr;
    std::size_t size = 0;
    std::uint32_t type = 0;

    // A little-endian 32-bit field at byte offset `at`. Any field that runs past the record's size
    // reads as 0, so a short record never reads beyond its bytes.
    std::uint32_t u(std::size_t at) const { return at + 4 <= size ? le32(p + at) : 0; }
    std::int32_t i(std::size_t at) const { return std::int32_t(u(at)); }
    std::int16_t i16(std::size_t at) const {
        return at + 2 <= size ? std::int16_t(le16(p + at)) : 0;
    }
    // The bits are copied into a float rather than converted. NaN and infinities read as 0, so a
    // world transform built from them stays finite.
    float f(std::size_t at) const {
        const std::uint32_t bits = u(at);
        float v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return std::isfinite(v) ? v : 0;
    }
    QPointF point(std::size_t at) const { return QPointF(i(at), i(at + 4)); }
    QSizeF extent(std::size_t at) const { return QSizeF(i(at), i(at + 4)); }
    // Left, top, right, bottom as four signed 32-bit values. The rectangle is normalized, so
    // reversed corners (10,20,0,0) give the box at (0,0) of size 10×20.
    QRectF rect(std::size_t at) const { return QRectF(point(at), point(at + 8)).normalized(); }
    // The low byte is red, then green, then blue. For example, 0x000000FF is pure red and
    // 0x00FF0000 is pure blue.
    QColor colour(std::size_t at) const {
        const std::uint32_t c = u(at);
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    }
    // `count` bytes at `at` lie inside the record.
    bool holds(std::size_t at, std::size_t count) const { return at <= size && count <= size - at; }
};

// Walks the records by each one's own size field. It stops at a record claiming fewer than 8 bytes
// or more than remain, at the EOF record (which is not visited), or as soon as visit returns
// false. The header record is visited like any other.
template <typename Visit>
void forEachRecord(const uchar* data, std::size_t size, Visit&& visit) {
    std::size_t pos = 0;
    while (pos + 8 <= size) {
        const std::size_t recordSize = le32(data + pos + 4);
        if (recordSize < 8 || recordSize > size - pos) return;
        const Record r{data + pos, recordSize, le32(data + pos)};
        if (r.type == kEof || !visit(r)) return;
        pos += recordSize;
    }
}

// A RGNDATA block at `at`: its header, then rectangles.
QRegion regionAt(const Record& r, std::size_t at, std::size_t bytes) {
    // The header takes 32 bytes; its rectangle count sits at +8 and each rectangle takes 16 bytes.
    // The count is cut to what `bytes` can hold: bytes = 64 allows at most 2 rectangles even if
    // the header says 10.
    if (!r.holds(at, bytes) || bytes < 32) return {};
    const std::size_t count = std::min<std::size_t>(r.u(at + 8), (bytes - 32) / 16);
    // Too many rectangles give an empty region, not a truncated one.
    if (count > kMaxRegionRects) return {};
    std::vector<QRect> rects;
    rects.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t o = at + 32 + 16 * k;
        // Exclusive right and bottom edges, held where a region's arithmetic cannot overflow.
        const auto edge = [&r](std::size_t at, int exclusive) {
            return int(std::clamp<qint64>(qint64(r.i(at)) - exclusive, -kMaxRegionCoordinate,
                                          kMaxRegionCoordinate));
        };
        const QRect rect(QPoint(edge(o, 0), edge(o + 4, 0)),
                         QPoint(edge(o + 8, 1), edge(o + 12, 1)));
        // Empty or reversed rectangles are dropped rather than added.
        if (rect.isValid()) rects.push_back(rect);
    }
    QRegion region;
    for (const QRect& rect : rects)
        region += rect;
    return region;
}

// The bitmap of a bit-block record: its header and colours, then its pixels, in one block.
QByteArray dibOf(const Record& r, std::size_t offBmiAt, std::size_t cbBmiAt, std::size_t offBitsAt,
                 std::size_t cbBitsAt) {
    // The offsets are counted from the record's start and the sizes are in bytes. The header with
    // its colours is copied first and the pixels straight after, so the readers of the block see
    // one packed bitmap.
    const std::size_t offBmi = r.u(offBmiAt), cbBmi = r.u(cbBmiAt);
    const std::size_t offBits = r.u(offBitsAt), cbBits = r.u(cbBitsAt);
    // An empty result means no bitmap at all: no header, or either block outside the record. A
    // header with zero pixel bytes is still returned.
    if (cbBmi == 0 || !r.holds(offBmi, cbBmi) || !r.holds(offBits, cbBits)) return {};
    QByteArray dib(reinterpret_cast<const char*>(r.p + offBmi), qsizetype(cbBmi));
    dib.append(reinterpret_cast<const char*>(r.p + offBits), qsizetype(cbBits));
    return dib;
}

// Plays one metafile onto the DeviceContext state it inherits (dc_, the object table, shape and
// blit). Its own state covers four things: the open path between BeginPath and EndPath, an OR-mode
// StretchDIBits held back for a possible mask, and two EMF+ flags that decide whether the GDI
// drawing records are dropped.
class EmfPlayer : public DeviceContext {
public:
    EmfPlayer(const uchar* data, std::size_t size, QPainter* painter, QSize pictureSize,
              const QTransform& base, double pixelsPerMm)
        : DeviceContext(painter, pictureSize, Mapping::kPage, base), data_(data), size_(size) {
        // The reference device's pixels per millimetre are kept in the base class's field after
        // construction.
        pixelsPerMm_ = pixelsPerMm;
    }

    // Each record is run, and the walk stops once the base reports it is over budget. A bitmap
    // still held when the records end is drawn on its own. The result is false when the budget ran
    // out.
    bool play() {
        forEachRecord(data_, size_, [this](const Record& r) {
            run(r);
            return !overBudget();
        });
        if (held_.p) stretchDiBits(held_);
        return !overBudget();
    }

private:
    // ---- points and paths -------------------------------------------------------------------

    // `count` points at `at`, 32-bit or 16-bit pairs.
    QPolygonF points(const Record& r, std::size_t at, std::size_t count, bool small) const {
        // 16-bit pairs take 4 bytes a point, 32-bit pairs take 8. An empty polygon, returned for a
        // zero count, an over-cap count or a record too short for all the points, makes the
        // callers drop the whole record.
        QPolygonF polygon;
        const std::size_t each = small ? 4 : 8;
        if (count > kMaxPathPoints || !r.holds(at, count * each)) return polygon;
        polygon.reserve(qsizetype(count));
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t o = at + k * each;
            polygon << (small ? QPointF(r.i16(o), r.i16(o + 2)) : r.point(o));
        }
        return polygon;
    }

    // Where the shapes of a record go: the open path, or the picture.
    void draw(const QPainterPath& path, bool filled, std::size_t points) {
        // Inside BeginPath…EndPath the shape only grows path_; nothing is drawn until a path
        // record uses it. Outside, the filled flag and the point count go to shape.
        if (inPath_) {
            path_.addPath(path);
            return;
        }
        shape(path, filled, points);
    }

    // Polyline, polygon and Bézier records: bounds, count, points.
    void poly(const Record& r, bool small) {
        // Bounds take 16 bytes at 8, the point count sits at 24 and the points start at 28.
        const QPolygonF pts = points(r, 28, r.u(24), small);
        if (pts.isEmpty()) return;
        const std::uint32_t t = r.type;
        const bool to =
            t == kPolyBezierTo || t == kPolylineTo || t == kPolyBezierTo16 || t == kPolylineTo16;
        const bool bezier =
            t == kPolyBezier || t == kPolyBezierTo || t == kPolyBezier16 || t == kPolyBezierTo16;
        const bool polygon = t == kPolygon || t == kPolygon16;
        // The "To" records start from the current position instead of their first point. In an
        // open path that already has elements they continue its last figure. For example, position
        // (0,0) with PolylineTo (5,5),(10,0) draws 0,0→5,5→10,0 and leaves the position at (10,0).
        if (to) {
            // From the current position; in a path, onto the figure being built.
            QPainterPath path;
            QPainterPath& target = inPath_ ? path_ : path;
            if (!inPath_ || target.elementCount() == 0) target.moveTo(dc_.position);
            appendTo(target, pts, bezier, 0);
            dc_.position = pts.last();
            // The "To" records are drawn as outlines only, never filled.
            if (!inPath_) shape(path, false, std::size_t(pts.size()));
            return;
        }
        QPainterPath path;
        // Here the first point is the start. A Bézier then takes three points per curve: 7 points
        // give 2 curves.
        path.moveTo(pts.first());
        appendTo(path, pts, bezier, 1);
        if (polygon) path.closeSubpath();
        // Inside a path the current position follows the last point; outside a path these records
        // leave it unchanged.
        if (inPath_) {
            path_.addPath(path);
            dc_.position = pts.last();
            return;
        }
        shape(path, polygon, std::size_t(pts.size()));
    }

    // Bézier points are taken in threes starting at `from`, and one or two points left over at the
    // end are ignored. With 5 points from 1, only points 1–3 make a curve and point 4 is dropped.
    static void appendTo(QPainterPath& path, const QPolygonF& pts, bool bezier, qsizetype from) {
        if (bezier) {
            for (qsizetype k = from; k + 2 < pts.size(); k += 3)
                path.cubicTo(pts[k], pts[k + 1], pts[k + 2]);
        } else {
            for (qsizetype k = from; k < pts.size(); ++k)
                path.lineTo(pts[k]);
        }
    }

    // PolyPolyline and PolyPolygon: bounds, number of polygons, total points, counts, points.
    void polyPoly(const Record& r, bool small, bool closed) {
        // The number of polygons sits at 24, the total number of points at 28, then one 32-bit
        // count per polygon from 32, and the points after those counts.
        const std::size_t polys = r.u(24);
        const std::size_t total = r.u(28);
        // Both caps are checked before polys * 4 is computed, so the multiplication cannot
        // overflow.
        if (polys > kMaxPathPoints || total > kMaxPathPoints || !r.holds(32, polys * 4)) return;
        const QPolygonF pts = points(r, 32 + polys * 4, total, small);
        // points() returns nothing unless all `total` points fit, so a short record stops here.
        if (std::size_t(pts.size()) != total) return;
        QPainterPath path;
        qsizetype at = 0;
        for (std::size_t k = 0; k < polys; ++k) {
            const qsizetype n = r.u(32 + 4 * k);
            // A polygon that claims more points than remain abandons the whole record, including
            // the polygons already built. A zero count adds nothing, and counts that sum to less
            // than total leave the rest unused.
            if (n > pts.size() - at) return;
            if (n > 0) {
                path.moveTo(pts[at]);
                for (qsizetype m = 1; m < n; ++m)
                    path.lineTo(pts[at + m]);
                if (closed) path.closeSubpath();
            }
            at += n;
        }
        draw(path, closed, total);
    }

    // Arc, chord, pie (and ArcTo): a box, a start and an end point, counter-clockwise.
    void arc(const Record& r) {
        // The box sits at 8, the start point at 24 and the end point at 32. Only ArcTo hands
        // arcPath the current position, and its end becomes the new position. Arc is an outline;
        // chord and pie are filled.
        const ArcKind kind = r.type == kPie     ? ArcKind::kPie
                             : r.type == kChord ? ArcKind::kChord
                                                : ArcKind::kArc;
        const QPainterPath path = arcPath(r.rect(8), r.point(24), r.point(32), kind,
                                          r.type == kArcTo ? &dc_.position : nullptr);
        if (r.type == kArcTo) dc_.position = path.currentPosition();
        draw(path, kind != ArcKind::kArc, 16);
    }

    // ---- objects ----------------------------------------------------------------------------

    void selectStock(std::uint32_t which) {
        // The stock index has its high bit already removed. Indexes 0–4 are solid brushes from
        // white (255) down to black (0) in steps of the greys table, 5 is no brush, 6 and 7 are
        // white and black pens, and 8 is a pen of style 5.
        DcObject o;
        switch (which) {
            case 0:  // WHITE_BRUSH … BLACK_BRUSH
            case 1:
            case 2:
            case 3:
            case 4: {
                static constexpr int greys[] = {255, 192, 128, 64, 0};
                o = {DcObject::Brush,
                     {},
                     QBrush(QColor(greys[which], greys[which], greys[which])),
                     {},
                     {}};
                break;
            }
            case 5:
                o = {DcObject::Brush, {}, QBrush(Qt::NoBrush), {}, {}};
                break;
            case 6:
                o = {DcObject::Pen, {Qt::white, 0, 0, 0}, {}, {}, {}};
                break;
            case 7:
                o = {DcObject::Pen, {Qt::black, 0, 0, 0}, {}, {}, {}};
                break;
            case 8:
                o = {DcObject::Pen, {Qt::black, 5, 0, 0}, {}, {}, {}};
                break;
            case 10:  // the fonts: the default one
            case 11:
            case 12:
            case 13:
            case 14:
            case 16:
            case 17:
                o.kind = DcObject::Font;
                break;
            // Any other index, 9 and 15 among them, leaves the current selection as it is.
            default:
                return;
        }
        select(o);
    }

    void createFont(const Record& r) {
        // The object index sits at 8, then height 12, escapement 20, weight 28 and the italic,
        // underline, strike-out and charset bytes at 32–35. The charset is 1 when the record is
        // too short to hold it. The face name is at most 32 UTF-16 units from 40 and ends at the
        // first zero or the record's end.
        DcObject o{DcObject::Font, {}, {}, {}, {}};
        o.font.height = r.i(12);
        o.font.escapement = r.i(20);
        o.font.weight = r.i(28);
        o.font.italic = r.holds(32, 1) && r.p[32];
        o.font.underline = r.holds(33, 1) && r.p[33];
        o.font.strikeOut = r.holds(34, 1) && r.p[34];
        o.font.charset = r.holds(35, 1) ? r.p[35] : 1;
        QString face;
        for (std::size_t k = 0; k < 32 && r.holds(40 + 2 * k, 2); ++k) {
            const char16_t c = le16(r.p + 40 + 2 * k);
            if (c == 0) break;
            face.append(QChar(c));
        }
        o.font.face = face;
        putObject(r.u(8), o);
    }

    void createExtPen(const Record& r) {
        DcObject o{DcObject::Pen, {}, {}, {}, {}};
        // The style field sits at 28. Its low nibble is the line style, bits 0xFF00 are flags
        // copied as they stand, and bits 0x000F0000 pick a wide pen whose width is read at 32. The
        // brush style sits at 36 and the colour at 40.
        const std::uint32_t style = r.u(28);
        o.pen.style = int(style & 0x0F);
        o.pen.flags = int(style & 0xFF00);
        // A cosmetic pen is one pixel, whatever its width says; a pen without a brush is none.
        o.pen.width = (style & 0x000F0000) ? double(r.u(32)) : 0;
        o.pen.colour = r.colour(40);
        if (r.u(36) == 1) o.pen.style = 5;
        putObject(r.u(8), o);
    }

    void createPatternBrush(const Record& r) {
        QImage pattern;
        if (painter_) {
            const QByteArray dib = dibOf(r, 16, 20, 24, 28);
            pattern =
                dibImage(reinterpret_cast<const uchar*>(dib.constData()), std::size_t(dib.size()));
        }
        putObject(r.u(8), {DcObject::Brush,
                           {},
                           pattern.isNull() ? QBrush(Qt::Dense4Pattern) : QBrush(pattern),
                           {},
                           {}});
    }

    // ---- text and bitmaps -------------------------------------------------------------------

    // `count` characters at `at`, UTF-16 or 8-bit; null when the record does not hold them.
    static QString characters(const Record& r, std::size_t at, std::size_t count, bool wide) {
        // Each code unit becomes one QChar: 8-bit bytes map to U+0000–U+00FF as they stand. A zero
        // count, an over-cap count or a record too short gives an empty string, which both callers
        // treat as nothing to draw.
        const std::size_t each = wide ? 2 : 1;
        if (count > kMaxPathPoints || !r.holds(at, count * each)) return {};
        QString string;
        for (std::size_t k = 0; k < count; ++k) {
            const uchar* c = r.p + at + k * each;
            string.append(wide ? QChar(char16_t(le16(c))) : QChar(char16_t(*c)));
        }
        return string;
    }

    void textOut(const Record& r) {
        // The text block starts at 36: reference point at 36, count at 44, string offset at 48,
        // options at 52, clipping box at 56 and advance-array offset at 72. The offsets are
        // counted from the record's start.
        const std::size_t count = r.u(44);
        const int options = int(r.u(52));
        const QString string = characters(r, r.u(48), count, r.type == kExtTextOutW);
        if (string.isEmpty()) return;
        std::vector<double> dx;
        const std::size_t offDx = r.u(72);
        // The advances are used only when the record holds all `count` of them; otherwise text()
        // gets none.
        if (offDx && r.holds(offDx, count * 4)) {
            for (std::size_t k = 0; k < count; ++k)
                dx.push_back(r.i(offDx + 4 * k));
        }
        // Surrogate pairs take one advance each in the record, two characters here.
        if (std::size_t(string.size()) != dx.size()) dx.clear();
        const QRectF box = r.rect(56);
        // Options 0x0002 and 0x0004 (opaque and clipped) are the only ones that make the box
        // matter, and an empty box is passed as none.
        const bool hasBox = (options & 0x0006) && !box.isEmpty();
        text(r.point(36), string, dx.empty() ? nullptr : &dx, hasBox ? &box : nullptr, options);
    }

    void bitBlt(const Record& r) {
        // The destination point sits at 24 and its size at 32, the raster operation at 40, the
        // source origin at 44/48 and the bitmap fields at 84–96.
        const QRectF target(r.point(24), r.extent(32));
        const std::uint32_t rop = r.u(40);
        const QByteArray dib = dibOf(r, 84, 88, 92, 96);
        // Without a source bitmap the raster operation is applied to the target with the pattern
        // alone.
        if (dib.isEmpty()) {
            patBlt(rop, target);
            return;
        }
        // Only StretchBlt carries a source size (at 100/104). BitBlt copies one source pixel per
        // destination unit, so its destination size serves as the source size.
        const int cx = r.type == kStretchBlt ? r.i(100) : int(target.width());
        const int cy = r.type == kStretchBlt ? r.i(104) : int(target.height());
        const auto* bits = reinterpret_cast<const uchar*>(dib.constData());
        blit(rop, target, dibSourceRect(bits, std::size_t(dib.size()), r.i(44), r.i(48), cx, cy),
             bits, std::size_t(dib.size()));
    }

    // SmallTextOut: the reference point, the count, the options, the graphics mode and scales,
    // the clipping box unless ETO_NO_RECT, then the characters: 8-bit with ETO_SMALL_CHARS.
    void smallTextOut(const Record& r) {
        const int options = int(r.u(20));
        const bool hasBox = !(options & 0x0100);
        // Without a box the characters start at 36; with one they start at 52, after the box's 16
        // bytes at 36.
        const QString string = characters(r, hasBox ? 52 : 36, r.u(16), !(options & 0x0200));
        if (string.isEmpty()) return;
        const QRectF box = hasBox ? r.rect(36) : QRectF();
        const bool useBox = (options & 0x0006) && !box.isEmpty();
        text(r.point(8), string, nullptr, useBox ? &box : nullptr, options);
    }

    // PolyDraw: bounds, count, the points, then a type byte for each point: move, line, or
    // the first of a Bézier's three, with a flag that closes the figure after it. Outlines
    // only; in a path, onto the figure being built.
    void polyDraw(const Record& r, bool small) {
        const std::size_t count = r.u(24);
        // The type bytes come right after the points. Their offset, for example 28 + 3 × 8 = 52
        // for three 32-bit points, must also hold `count` bytes, or nothing is drawn.
        const QPolygonF pts = points(r, 28, count, small);
        const std::size_t types = 28 + count * (small ? 4 : 8);
        if (pts.isEmpty() || !r.holds(types, count)) return;
        QPainterPath path;
        QPainterPath& target = inPath_ ? path_ : path;
        // An empty target starts at the current position, so a leading line type draws from there.
        if (target.elementCount() == 0) target.moveTo(dc_.position);
        for (std::size_t k = 0; k < count; ++k) {
            const uchar type = r.p[types + k];
            const QPointF at = pts[qsizetype(k)];
            if ((type & 0x06) == 0x06) {
                target.moveTo(at);
            } else if ((type & 0x06) == 0x02) {
                target.lineTo(at);
            } else if ((type & 0x06) == 0x04 && k + 2 < count) {
                target.cubicTo(at, pts[qsizetype(k + 1)], pts[qsizetype(k + 2)]);
                k += 2;
            } else {
                break;  // a type no producer writes: the rest is not drawn
            }
            // k now indexes the last point used, the third one of a Bézier, so the close flag is
            // read from that point's type byte.
            if (r.p[types + k] & 0x01) target.closeSubpath();
        }
        // Inside a path this is the end of the whole path_, not just of this record's points.
        dc_.position = target.currentPosition();
        if (!inPath_) shape(path, false, count);
    }

    // AlphaBlend and TransparentBlt: StretchBlt's fields, with the blend function (operation,
    // flags, constant alpha, alpha format) or the colour left out where the operation was.
    void blendBlt(const Record& r) {
        // The destination sits at 24/32, the source origin at 44/48, the source size at 100/104
        // and the bitmap at 84–96. Without a bitmap nothing is drawn.
        const QRectF target(r.point(24), r.extent(32));
        const QByteArray dib = dibOf(r, 84, 88, 92, 96);
        if (dib.isEmpty()) return;
        const auto* bits = reinterpret_cast<const uchar*>(dib.constData());
        const std::size_t size = std::size_t(dib.size());
        const QRect source = dibSourceRect(bits, size, r.i(44), r.i(48), r.i(100), r.i(104));
        if (r.type == kAlphaBlend) {
            const std::uint32_t function = r.u(40);
            // The constant alpha is byte 2 of the blend function and the per-pixel alpha flag is
            // bit 0 of byte 3. For example, 0x01FF0000 gives opacity 255/255 = 1.0 with per-pixel
            // alpha on.
            blend(target, source, bits, size, ((function >> 16) & 0xFF) / 255.0,
                  (function >> 24) & 0x01);  // AC_SRC_ALPHA
        } else {
            // For TransparentBlt the field at 40 is the colour that is keyed out.
            blitTransparent(target, source, bits, size, r.colour(40));
        }
    }

    // StretchDIBits: bounds, destination, source, bitmap, usage, operation, destination size.
    QRectF stretchTarget(const Record& r) const {
        // StretchDIBits keeps a destination size at 72. SetDIBitsToDevice draws at its source size
        // (40/44) without scaling, with the sign dropped, so −50 becomes 50.
        return QRectF(r.point(24), r.type == kStretchDiBits
                                       ? r.extent(72)
                                       : QSizeF(std::abs(r.i(40)), std::abs(r.i(44))));
    }

    // An OR bitmap waits for the record after it: an AND bitmap on the same place makes it a
    // picture with transparency.
    bool pairsWith(const Record& held, const Record& r) const {
        // The pair forms only when the next record is an AND StretchDIBits whose destination point
        // and size exactly equal the held one's.
        return held.type == kStretchDiBits && r.type == kStretchDiBits && r.u(68) == kSrcAnd &&
               stretchTarget(r) == stretchTarget(held);
    }

    void drawPair(const Record& paint, const Record& mask) {
        const QByteArray a = dibOf(paint, 48, 52, 56, 60);
        const QByteArray b = dibOf(mask, 48, 52, 56, 60);
        // If either bitmap fails to read, neither is drawn.
        if (a.isEmpty() || b.isEmpty()) return;
        const auto* pa = reinterpret_cast<const uchar*>(a.constData());
        const auto* pb = reinterpret_cast<const uchar*>(b.constData());
        blitPair(stretchTarget(mask),
                 dibSourceRect(pa, std::size_t(a.size()), paint.i(32), paint.i(36), paint.i(40),
                               paint.i(44)),
                 pa, std::size_t(a.size()),
                 dibSourceRect(pb, std::size_t(b.size()), mask.i(32), mask.i(36), mask.i(40),
                               mask.i(44)),
                 pb, std::size_t(b.size()));
    }

    void stretchDiBits(const Record& r) {
        const bool stretch = r.type == kStretchDiBits;
        const QByteArray dib = dibOf(r, 48, 52, 56, 60);
        if (dib.isEmpty()) return;
        const int cxSrc = r.i(40), cySrc = r.i(44);
        const QRectF target = stretchTarget(r);
        const auto* bits = reinterpret_cast<const uchar*>(dib.constData());
        // SetDIBitsToDevice always copies. StretchDIBits uses its own operation at 68, with the
        // source origin at 32/36 and the size at 40/44.
        blit(stretch ? r.u(68) : kSrcCopy, target,
             dibSourceRect(bits, std::size_t(dib.size()), r.i(32), r.i(36), cxSrc, cySrc), bits,
             std::size_t(dib.size()));
    }

    // Rectangles and triangles shaded between their corners' colours: drawn in their average
    // colour, or a linear gradient for rectangles.
    void gradientFill(const Record& r) {
        // Vertices take 16 bytes each from 36: x and y as 32-bit values, then 16-bit red, green
        // and blue. Mode 2 meshes are three indices (12 bytes); any other mode is taken as
        // rectangles of two indices (8 bytes).
        const std::size_t vertices = r.u(24);
        const std::size_t meshes = r.u(28);
        const std::uint32_t mode = r.u(32);
        if (vertices > kMaxPathPoints || meshes > kMaxPathPoints || !r.holds(36, vertices * 16))
            return;
        const auto vertex = [&r](std::size_t k) { return r.point(36 + 16 * k); };
        const auto colour = [&r](std::size_t k) {
            const std::size_t o = 36 + 16 * k + 8;
            // Each 16-bit channel keeps its high byte, so 0xFF00 becomes 255. The holds check on
            // the vertices covers these reads.
            return QColor(le16(r.p + o) >> 8, le16(r.p + o + 2) >> 8, le16(r.p + o + 4) >> 8);
        };
        const std::size_t meshAt = 36 + vertices * 16;
        const std::size_t meshBytes = mode == 2 ? 12 : 8;
        if (!r.holds(meshAt, meshes * meshBytes)) return;
        const QBrush saved = dc_.brush;
        // The pen is swapped for a style-5 pen while the meshes are drawn, and both pen and brush
        // are put back after the loop.
        const PenSpec pen = std::exchange(dc_.pen, PenSpec{Qt::black, 5, 0, 0});
        for (std::size_t m = 0; m < meshes; ++m) {
            const std::size_t o = meshAt + m * meshBytes;
            const std::size_t a = r.u(o), b = r.u(o + 4);
            // A mesh that names a vertex outside the list is skipped; the rest still draw.
            if (a >= vertices || b >= vertices) continue;
            QPainterPath path;
            if (mode == 2) {
                const std::size_t c = r.u(o + 8);
                if (c >= vertices) continue;
                path.addPolygon(QPolygonF{vertex(a), vertex(b), vertex(c)});
                path.closeSubpath();
                const QColor ca = colour(a), cb = colour(b), cc = colour(c);
                // A triangle gets the plain average of its corners, each channel rounded down.
                // Pure red, green and blue corners average to (85,85,85).
                dc_.brush = QColor((ca.red() + cb.red() + cc.red()) / 3,
                                   (ca.green() + cb.green() + cc.green()) / 3,
                                   (ca.blue() + cb.blue() + cc.blue()) / 3);
            } else {
                const QRectF box = QRectF(vertex(a), vertex(b)).normalized();
                path.addRect(box);
                // Mode 1 runs the gradient from top to bottom; every other rectangle mode runs it
                // from left to right, from the first vertex's colour to the second's.
                QLinearGradient gradient(box.topLeft(),
                                         mode == 1 ? box.bottomLeft() : box.topRight());
                gradient.setColorAt(0, colour(a));
                gradient.setColorAt(1, colour(b));
                dc_.brush = QBrush(gradient);
            }
            shape(path, true, 4);
        }
        dc_.pen = pen;
        dc_.brush = saved;
    }

    // ---- EMF+ ---------------------------------------------------------------------------------

    // Whether a GDI record draws on the picture (rather than change the state).
    static bool draws(std::uint32_t type) {
        // Used only while skipGdi_ is set, to drop drawing records while still applying state
        // changes. The ranges run over numeric values: 71–74 takes in every number between FillRgn
        // and PaintRgn, and 83–91 every one from ExtTextOutA to PolyPolygon16.
        return (type >= kPolyBezier && type <= kPolyPolygon) || type == kSetPixelV ||
               (type >= kEllipse && type <= kPie) || type == kLineTo || type == kArcTo ||
               (type >= kFillPath && type <= kStrokePath) || (type >= kFillRgn && type <= 74) ||
               (type >= kBitBlt && type <= kStretchDiBits) ||
               (type >= kExtTextOutA && type <= kPolyPolygon16) || type == kGradientFill ||
               type == kAlphaBlend || type == kTransparentBlt || type == kPolyDraw ||
               type == kPolyDraw16 || type == kSmallTextOut;
    }

    // EMF+ records in a comment. A dual file's GDI records are the complete picture, so only
    // the EMF+ drawing that the GDI records cannot say (colours with alpha) is drawn here; the
    // GDI records that stand in for it, up to the next GetDC record, are then left out.
    void emfPlus(const Record& r) {
        if (r.u(12) != 0x2B464D45) return;  // "EMF+"
        // The comment's data size sits at 8 and its data starts at 12. The bytes from 12 must read
        // "EMF+", and the EMF+ records start at 16. The end is cut to the record's size.
        const std::size_t end = std::min<std::size_t>(r.size, 12 + std::size_t(r.u(8)));
        std::size_t q = 16;
        while (q + 12 <= end) {
            const std::uint32_t type = r.u(q) & 0xFFFF;
            const std::uint32_t flags = r.u(q) >> 16;
            const std::size_t size = r.u(q + 4);
            // Each EMF+ record holds its type in the low 16 bits and its flags in the high 16
            // bits, then its size at +4 and its data at +12. A size below 12 or past the end stops
            // the walk.
            if (size < 12 || size > end - q) return;
            const std::size_t data = q + 12;
            if (type == 0x4004) {
                skipGdi_ = false;
            } else if (type >= 0x402A && type <= 0x4035) {
                // Once set, this stays set for the rest of the file, so every later colour polygon
                // is left to the GDI records.
                plusMoved_ = true;  // its own transforms and clips: the GDI records say it
            } else if (type == 0x400C) {
                fillPlusPolygon(r, flags, data, size - 12);
            }
            q += size;
        }
    }

    // FillPolygon with a colour (not a brush object) and absolute points.
    void fillPlusPolygon(const Record& r, std::uint32_t flags, std::size_t at, std::size_t bytes) {
        // Flag 0x8000 means the brush field is a colour, 0x0800 marks relative points and 0x4000
        // marks 16-bit points. The data holds the ARGB value, then the count, then the points from
        // +8.
        if (plusMoved_ || !(flags & 0x8000) || (flags & 0x0800) || bytes < 8) return;
        const std::uint32_t argb = r.u(at);
        const std::size_t count = r.u(at + 4);
        const bool small = flags & 0x4000;
        const std::size_t each = small ? 4 : 8;
        // Fewer than 3 points make no area; the count must also fit in the bytes after the 8-byte
        // header.
        if (count < 3 || count > kMaxPathPoints || count > (bytes - 8) / each) return;
        QPolygonF polygon;
        polygon.reserve(qsizetype(count));
        // In the reference device's pixels: the header's resolution is only what the
        // producer's screen had.
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t o = at + 8 + k * each;
            // 16-bit points are integers; full-size points are floats, with non-finite values read
            // as 0.
            const QPointF p = small ? QPointF(r.i16(o), r.i16(o + 2)) : QPointF(r.f(o), r.f(o + 4));
            polygon << p;
        }
        QPainterPath path;
        path.addPolygon(polygon);
        path.closeSubpath();
        // The top byte of the value is alpha: 0x80FF0000 is half-transparent red.
        fillOnReference(path, QColor::fromRgba(argb));
        // From here, GDI drawing records are dropped until the next 0x4004 record clears this
        // flag.
        skipGdi_ = true;
    }

    // ---- one record -------------------------------------------------------------------------

    void run(const Record& r) {
        // A held OR bitmap is settled before this record does anything else. This record either is
        // its mask, drawn together with it, or runs after the held bitmap has been drawn alone, so
        // the drawing order is kept.
        if (held_.p) {
            const Record held = std::exchange(held_, Record{});
            if (pairsWith(held, r)) {
                if (!skipGdi_) drawPair(held, r);
                return;
            }
            // When GDI drawing is being skipped, the held bitmap is dropped instead.
            if (!skipGdi_) stretchDiBits(held);
        }
        // Only drawing records are dropped; mapping, object and clipping records still apply.
        if (skipGdi_ && draws(r.type)) return;
        // An OR-mode StretchDIBits is not drawn yet; the next run() decides whether an AND mask
        // follows it.
        if (r.type == kStretchDiBits && r.u(68) == kSrcPaint) {
            held_ = r;
            return;
        }
        switch (r.type) {
            case kGdiComment:
                emfPlus(r);
                return;
            case kPolyBezier:
            case kPolygon:
            case kPolyline:
            case kPolyBezierTo:
            case kPolylineTo:
                poly(r, false);
                return;
            case kPolyBezier16:
            case kPolygon16:
            case kPolyline16:
            case kPolyBezierTo16:
            case kPolylineTo16:
                poly(r, true);
                return;
            case kPolyPolyline:
            case kPolyPolygon:
                polyPoly(r, false, r.type == kPolyPolygon);
                return;
            case kPolyPolyline16:
            case kPolyPolygon16:
                polyPoly(r, true, r.type == kPolyPolygon16);
                return;
            case kSetWindowExtEx:
                // A zero width or height leaves the previous extent in place.
                if (r.i(8) != 0 && r.i(12) != 0) dc_.windowExt = r.extent(8);
                return;
            case kSetWindowOrgEx:
                dc_.windowOrg = r.point(8);
                return;
            case kSetViewportExtEx:
                if (r.i(8) != 0 && r.i(12) != 0) dc_.viewportExt = r.extent(8);
                return;
            case kSetViewportOrgEx:
                dc_.viewportOrg = r.point(8);
                return;
            case kScaleWindowExtEx:
            case kScaleViewportExtEx:
                // The x factor is 8 over 12 and the y factor is 16 over 20; a zero anywhere leaves
                // the extent unchanged. For example, 1000×500 scaled by 1/2 and 3/1 becomes
                // 500×1500.
                if (r.i(12) != 0 && r.i(20) != 0 && r.i(8) != 0 && r.i(16) != 0) {
                    QSizeF& ext = r.type == kScaleWindowExtEx ? dc_.windowExt : dc_.viewportExt;
                    ext = QSizeF(ext.width() * r.i(8) / r.i(12), ext.height() * r.i(16) / r.i(20));
                }
                return;
            case kSetPixelV:
                setPixel(r.point(8), r.colour(16));
                return;
            case kSetMapMode:
                dc_.mapMode = int(r.u(8));
                return;
            case kSetBkMode:
                // Mode 2 is opaque and any other value transparent; likewise fill mode 2 is
                // winding and any other value alternate.
                dc_.opaqueBk = r.u(8) == 2;
                return;
            case kSetPolyFillMode:
                dc_.fillRule = r.u(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
                return;
            case kSetTextAlign:
                dc_.textAlign = int(r.u(8));
                return;
            case kSetTextColor:
                dc_.textColour = r.colour(8);
                return;
            case kSetBkColor:
                dc_.bkColour = r.colour(8);
                return;
            case kOffsetClipRgn:
                offsetClip(r.point(8));
                return;
            case kMoveToEx:
                dc_.position = r.point(8);
                // Inside a path a move starts a new figure there.
                if (inPath_) path_.moveTo(dc_.position);
                return;
            case kLineTo: {
                const QPointF to = r.point(8);
                if (inPath_) {
                    // An empty path starts from the current position, so the first LineTo draws a
                    // segment.
                    if (path_.elementCount() == 0) path_.moveTo(dc_.position);
                    path_.lineTo(to);
                } else {
                    QPainterPath path(dc_.position);
                    path.lineTo(to);
                    shape(path, false, 2);
                }
                dc_.position = to;
                return;
            }
            case kExcludeClipRect:
            case kIntersectClipRect:
                clipRect(r.rect(8), r.type == kExcludeClipRect);
                return;
            case kSaveDc:
                save();
                return;
            case kRestoreDc:
                // The value goes to the base as it stands, negative relative indexes included.
                restore(r.i(8));
                return;
            case kSetWorldTransform:
            case kModifyWorldTransform: {
                // The six floats at 8–28 fill QTransform's m11, m12, m21, m22, dx and dy in that
                // order.
                const QTransform x(r.f(8), r.f(12), r.f(16), r.f(20), r.f(24), r.f(28));
                const std::uint32_t mode = r.type == kSetWorldTransform ? 4 : r.u(32);
                if (mode == 1) {
                    dc_.world = QTransform();
                } else if (mode == 2) {
                    // QTransform applies its left operand first. With world = translate(10,0) and
                    // x = scale(2), mode 2 takes (1,0) to (2,0) and then (12,0), while mode 3
                    // gives (11,0) and then (22,0). Modes other than 1–4 change nothing.
                    dc_.world = x * dc_.world;
                } else if (mode == 3) {
                    dc_.world = dc_.world * x;
                } else if (mode == 4) {
                    dc_.world = x;
                }
                return;
            }
            case kSelectObject: {
                const std::uint32_t index = r.u(8);
                if (index & kStockObject) {
                    selectStock(index & ~kStockObject);
                } else {
                    selectObject(index);
                }
                return;
            }
            case kCreatePen: {
                // The style sits at 12, the width at 16 (sign dropped), and the colour at 24.
                DcObject o{DcObject::Pen, {}, {}, {}, {}};
                o.pen.style = int(r.u(12) & 0x0F);
                o.pen.flags = int(r.u(12) & 0xFF00);
                o.pen.width = std::abs(r.i(16));
                o.pen.colour = r.colour(24);
                putObject(r.u(8), o);
                return;
            }
            case kExtCreatePen:
                createExtPen(r);
                return;
            case kCreateBrushIndirect:
                // Style, colour and hatch sit at 12, 16 and 20.
                putObject(r.u(8), {DcObject::Brush,
                                   {},
                                   brushOf(int(r.u(12)), r.colour(16), int(r.u(20))),
                                   {},
                                   {}});
                return;
            case kCreateMonoBrush:
            case kCreateDibPatternBrushPt:
                createPatternBrush(r);
                return;
            case kCreatePalette:
                // Palettes are kept only as placeholder entries at their index.
                putObject(r.u(8), {DcObject::Other, {}, {}, {}, {}});
                return;
            case kExtCreateFontIndirectW:
                createFont(r);
                return;
            case kDeleteObject:
                removeObject(r.u(8));
                return;
            case kEllipse:
            case kRectangle: {
                QPainterPath path;
                if (r.type == kRectangle) {
                    path.addRect(r.rect(8));
                } else {
                    path.addEllipse(r.rect(8));
                }
                draw(path, true, 4);
                return;
            }
            case kRoundRect: {
                QPainterPath path;
                // The record's corner size at 24/28 is a whole ellipse, while Qt takes radii. A
                // 20×10 corner becomes radii 10 and 5.
                path.addRoundedRect(r.rect(8), std::abs(r.i(24)) / 2.0, std::abs(r.i(28)) / 2.0);
                draw(path, true, 8);
                return;
            }
            case kArc:
            case kChord:
            case kPie:
            case kArcTo:
                arc(r);
                return;
            case kBeginPath:
                // BeginPath discards any path left over; EndPath keeps path_ for a later fill,
                // stroke or clip record.
                inPath_ = true;
                path_ = QPainterPath();
                return;
            case kEndPath:
                inPath_ = false;
                return;
            case kAbortPath:
                inPath_ = false;
                path_ = QPainterPath();
                return;
            case kCloseFigure:
                if (inPath_) path_.closeSubpath();
                return;
            case kFillPath:
            case kStrokeAndFillPath:
            case kStrokePath: {
                // The path is used up: after it, path_ is empty and no path is open. Filling
                // applies to every record but StrokePath, and outlining to every record but
                // FillPath.
                const QPainterPath path = std::exchange(path_, QPainterPath());
                inPath_ = false;
                if (path.isEmpty()) return;
                shape(path, r.type != kStrokePath, std::size_t(path.elementCount()),
                      r.type != kFillPath);
                return;
            }
            case kSelectClipPath: {
                QPainterPath path = std::exchange(path_, QPainterPath());
                inPath_ = false;
                // The clip path follows the current polygon fill mode; the combine mode sits at 8.
                path.setFillRule(dc_.fillRule);
                clipToPath(path, int(r.u(8)));
                return;
            }
            // The region's size sits at 8, the combine mode at 12 and the region data at 16. A
            // size of zero passes no region at all.
            case kExtSelectClipRgn: {
                const std::size_t bytes = r.u(8);
                const int mode = int(r.u(12));
                if (bytes == 0) {
                    combineClip(nullptr, mode);
                } else {
                    const QRegion region = regionAt(r, 16, bytes);
                    combineClip(&region, mode, true);
                }
                return;
            }
            case kFillRgn:
            case kPaintRgn: {
                const bool fillRgn = r.type == kFillRgn;
                // FillRgn takes its brush index at 28 and its region data at 32; PaintRgn uses the
                // current brush with data at 28. The region's size sits at 24 for both. The last
                // argument of shape is false, so no outline is drawn.
                const QRegion region = regionAt(r, fillRgn ? 32 : 28, r.u(24));
                const QBrush saved = dc_.brush;
                if (fillRgn) {
                    const DcObject* brush = objectAt(r.u(28), DcObject::Brush);
                    // A missing brush object draws nothing, and the current brush is left
                    // untouched.
                    if (!brush) return;
                    dc_.brush = brush->brush;
                }
                QPainterPath path;
                path.addRegion(region);
                shape(path, true, std::size_t(region.rectCount()) * 4, false);
                dc_.brush = saved;
                return;
            }
            case kFrameRgn: {
                // The brush index sits at 28, the frame width at 32 and the region data at 40.
                // Only solid brushes frame; the pen takes the brush's colour and a width of at
                // least 1.
                const QRegion region = regionAt(r, 40, r.u(24));
                const DcObject* brush = objectAt(r.u(28), DcObject::Brush);
                if (!brush || brush->brush.style() != Qt::SolidPattern) return;
                const PenSpec saved = dc_.pen;
                dc_.pen = {brush->brush.color(), 0, double(std::max(1, r.i(32))), 0};
                QPainterPath path;
                path.addRegion(region);
                path = path.simplified();  // its outline, not each band's
                shape(path, false, std::size_t(region.rectCount()) * 4);
                dc_.pen = saved;
                return;
            }
            case kBitBlt:
            case kStretchBlt:
                bitBlt(r);
                return;
            case kStretchDiBits:
            case kSetDiBitsToDevice:
                stretchDiBits(r);
                return;
            case kExtTextOutA:
            case kExtTextOutW:
                textOut(r);
                return;
            case kAlphaBlend:
            case kTransparentBlt:
                blendBlt(r);
                return;
            case kPolyDraw:
            case kPolyDraw16:
                polyDraw(r, r.type == kPolyDraw16);
                return;
            case kSmallTextOut:
                smallTextOut(r);
                return;
            case kGradientFill:
                gradientFill(r);
                return;
            default:
                return;  // palettes, comments (EMF+ among them), modes that change nothing here
        }
    }

    const uchar* data_;
    std::size_t size_;
    bool inPath_ = false;
    QPainterPath path_;
    bool skipGdi_ = false;
    Record held_;
    bool plusMoved_ = false;
};

// Scanned before drawing. The scan stops at the first BitBlt or StretchBlt (operation at 40) or
// StretchDIBits (operation at 68) whose operation combinesWithPaper accepts, and only that answer
// goes to drawMetafile.
bool needsPaper(const uchar* data, std::size_t size) {
    bool found = false;
    forEachRecord(data, size, [&found](const Record& r) {
        if (r.type == kBitBlt || r.type == kStretchBlt) found = combinesWithPaper(r.u(40));
        if (r.type == kStretchDiBits) found = combinesWithPaper(r.u(68));
        return !found;
    });
    return found;
}

}  // namespace

QImage playEmf(const uchar* data, std::size_t size, QSize pictureSize) {
    // 88 bytes cover the header fields read below, up to the reference device's size in
    // millimetres.
    if (size < 88 || pictureSize.isEmpty()) return {};
    // Reads a signed 32-bit header field at `offset` as a double.
    const auto at = [data](int offset) { return double(qint32(le32(data + offset))); };
    // The reference device's pixels a millimetre: its size in pixels over its size in
    // micrometres (or, in older headers, whole millimetres).
    double pixelsPerMm = 96 / 25.4;
    // A device 1920 pixels and 508 mm wide gives 3.78 px/mm. A header of 108 bytes or more holds
    // micrometres at 100, which override this: 1920 × 1000 / 508000 gives the same 3.78.
    if (at(72) > 0 && at(80) > 0) pixelsPerMm = at(72) / at(80);
    if (le32(data + 4) >= 108 && at(72) > 0 && at(100) > 0) pixelsPerMm = at(72) * 1000 / at(100);
    // The frame (0.01 mm) on the reference device, or the bounds when it holds nothing.
    QRectF frame(QPointF(at(24), at(28)) * pixelsPerMm / 100,
                 QPointF(at(32), at(36)) * pixelsPerMm / 100);
    if (!(frame.width() > 0 && frame.height() > 0)) {
        // Bounds are inclusive pixels, hence the +1: bounds 0,0,99,49 make a 100×50 frame. If both
        // frame and bounds are empty, there is no picture.
        frame = QRectF(QPointF(at(8), at(12)), QPointF(at(16) + 1, at(20) + 1));
    }
    if (!(frame.width() > 0 && frame.height() > 0)) return {};
    // The frame's top-left is moved to the origin, then scaled to the picture. A frame 800 units
    // wide drawn 400 pixels wide scales by 0.5.
    const QTransform base = QTransform::fromTranslate(-frame.left(), -frame.top()) *
                            QTransform::fromScale(pictureSize.width() / frame.width(),
                                                  pictureSize.height() / frame.height());
    return drawMetafile(pictureSize, needsPaper(data, size), [&](QPainter* painter) {
        EmfPlayer player(data, size, painter, pictureSize, base, pixelsPerMm);
        return player.play();
    });
}

}  // namespace mofu::decode
