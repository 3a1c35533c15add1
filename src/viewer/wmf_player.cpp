// The metafile player. Coordinates are logical units mapped from the window (SetWindowOrg/Ext,
// by default the frame) onto the whole picture; shapes are filled in that space and stroked
// half a pixel over, so that a one-pixel outline covers whole pixels as on the screen it was
// drawn for. Text is laid out in device pixels, so that a mirrored window does not mirror it.

#include "viewer/wmf_player.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "viewer/code_page_text.h"
#include "viewer/decode_formats.h"

namespace mofu::decode {

namespace {

// The drawing one file may cause, in units of about 4 ns of this machine's time (a pixel
// filled): a real picture paints its area a few times over, a hostile one millions of times.
constexpr double kPaintBudget = 256.0 * 1024 * 1024;
constexpr double kRecordCost = 512;  // a drawing record, however small
constexpr double kPointCost = 16;
constexpr double kEdgeCost = 4;     // a pixel of outline the filler walks, per scanline
constexpr double kStrokeCost = 16;  // a pixel of stroke: the stroker's outline, then its fill
// Saved states beyond this depth are counted but not kept.
constexpr std::size_t kMaxSavedStates = 1024;
// A clip made of more rectangles than this is left as it was.
constexpr int kMaxClipRects = 1024;
constexpr int kMaxFontPixels = 8192;
constexpr std::size_t kMaxPathPoints = 1 << 20;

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

// Raster operations of the bit-block records.
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
constexpr std::uint32_t kSrcPaint = 0x00EE0086;
constexpr std::uint32_t kSrcAnd = 0x008800C6;
constexpr std::uint32_t kSrcInvert = 0x00660046;
constexpr std::uint32_t kNotSrcCopy = 0x00330008;
constexpr std::uint32_t kPatCopy = 0x00F00021;
constexpr std::uint32_t kBlackness = 0x00000042;
constexpr std::uint32_t kWhiteness = 0x00FF0062;

// One record: its parameters as 16-bit words, read as zero past the record's end.
struct Record {
    const uchar* params = nullptr;
    std::size_t words = 0;
    std::uint16_t function = 0;

    std::uint16_t u(std::size_t i) const { return i < words ? le16(params + 2 * i) : 0; }
    qint16 s(std::size_t i) const { return qint16(u(i)); }
    std::uint32_t u32(std::size_t i) const { return u(i) | std::uint32_t(u(i + 1)) << 16; }
    QColor colour(std::size_t i) const {
        const std::uint32_t c = u32(i);
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    }
    // The bytes from word `i` to the record's end.
    const uchar* bytesFrom(std::size_t i) const { return params + 2 * std::min(i, words); }
    std::size_t bytesLeft(std::size_t i) const { return 2 * (words - std::min(i, words)); }
    QPointF point(std::size_t i) const { return QPointF(s(i), s(i + 1)); }  // x, y
};

// Walks the records up to the end-of-file record.
template <typename Visit>
void forEachRecord(const WmfRecords& records, Visit&& visit) {
    std::size_t pos = 0;
    while (pos + 6 <= records.size) {
        const std::size_t bytesInRecord = std::size_t(le32(records.data + pos)) * 2;
        if (bytesInRecord < 6 || bytesInRecord > records.size - pos) return;
        Record r{records.data + pos + 6, (bytesInRecord - 6) / 2, le16(records.data + pos + 4)};
        if (r.function == kEof || !visit(r)) return;
        pos += bytesInRecord;
    }
}

// A rectangle given as its four edges in the records' order (bottom, right, top, left).
QRectF edges(const Record& r, std::size_t i = 0) {
    return QRectF(QPointF(r.s(i + 3), r.s(i + 2)), QPointF(r.s(i + 1), r.s(i))).normalized();
}

// A region object: after its header (the bounding box ends at word 10), bands of equal top and
// bottom, each a list of left and right edges. Bands out of order or overlapping spans make
// no region rather than one Qt would misread.
QRegion regionOf(const Record& r) {
    constexpr std::size_t kMaxRects = 1 << 16;
    const std::size_t scans = r.u(5);
    std::vector<QRect> rects;
    std::size_t at = 11;
    int lastBottom = std::numeric_limits<int>::min();
    for (std::size_t i = 0; i < scans; ++i) {
        const std::size_t count = r.u(at);
        if (count % 2 || r.words < at + 4 + count) return {};
        const int top = r.s(at + 1);
        const int bottom = r.s(at + 2);
        if (top < lastBottom || bottom <= top) return {};
        lastBottom = bottom;
        int lastRight = std::numeric_limits<int>::min();
        for (std::size_t k = 0; k < count; k += 2) {
            const int left = r.s(at + 3 + k);
            const int right = r.s(at + 4 + k);
            if (left < lastRight || right <= left || rects.size() >= kMaxRects) return {};
            lastRight = right;
            rects.emplace_back(QPoint(left, top), QPoint(right - 1, bottom - 1));
        }
        at += 4 + count;
    }
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

struct LogFont {
    int height = 0;
    int escapement = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 1;
    QByteArray face;
};

struct PenSpec {
    QColor colour = Qt::black;
    int style = 0;  // PS_SOLID; 5 is PS_NULL
    double width = 0;
    int flags = 0;  // end cap and join
};

struct Object {
    enum Kind { None, Pen, Brush, Font, Region, Other } kind = None;
    PenSpec pen;
    QBrush brush;
    LogFont font;
    QRegion region;  // logical units
};

struct DcState {
    PenSpec pen;
    QBrush brush{Qt::white};
    LogFont font;
    QColor textColour = Qt::black;
    QColor bkColour = Qt::white;
    bool opaqueBk = true;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    int textAlign = 0;
    QPointF windowOrg;
    QSizeF windowExt;
    QPointF position;
    bool clipped = false;
    QRegion clip;  // device pixels
};

// A device-independent bitmap at `dib`, as Qt's BMP reader sees it once given a file header.
QImage dibImage(const uchar* dib, std::size_t size) {
    if (size < 12) return {};
    const std::uint32_t headerSize = le32(dib);
    std::size_t paletteBytes = 0;
    if (headerSize == 12) {
        const int bitCount = le16(dib + 10);
        if (bitCount <= 8) paletteBytes = 3u << bitCount;
    } else if (headerSize >= 40 && headerSize <= size) {
        const int bitCount = le16(dib + 14);
        const std::uint32_t compression = le32(dib + 16);
        const std::uint32_t used = le32(dib + 32);
        if (used > 256) return {};
        paletteBytes = 4 * std::size_t(used ? used : (bitCount <= 8 ? 1u << bitCount : 0));
        if (headerSize == 40 && (compression == 3 || compression == 6)) {
            paletteBytes += compression == 3 ? 12 : 16;  // the colour masks
        }
    } else {
        return {};
    }
    QByteArray file("BM");
    const std::size_t total = 14 + size;
    if (total > std::size_t(kMaxPictureBytes)) return {};
    file.reserve(qsizetype(total));
    for (std::uint32_t v :
         {std::uint32_t(total), 0u, std::uint32_t(14 + headerSize + paletteBytes)})
        for (int shift = 0; shift < 32; shift += 8)
            file.append(char((v >> shift) & 0xFF));
    file.append(reinterpret_cast<const char*>(dib), qsizetype(size));
    if (!bmpComplete(file)) return {};
    return decodeWithQt(file, -1, "bmp").image;
}

class Player {
public:
    Player(const WmfRecords& records, QPainter* painter, const QTransform& toDevice,
           const QRectF& frame, QSize size)
        : records_(records),
          painter_(painter),
          device_(QPointF(0, 0), QSizeF(size)),
          baseScale_(toDevice) {
        dc_.windowOrg = frame.topLeft();
        dc_.windowExt = frame.size();
    }

    // Plays every record; false when the file ran over the drawing budget.
    bool play() {
        forEachRecord(records_, [this](const Record& r) {
            run(r);
            return spent_ <= kPaintBudget;
        });
        return spent_ <= kPaintBudget;
    }

    // Without a painter, the logical extent the drawing records cover.
    QRectF drawn() const { return drawn_; }
    QRectF window() const { return firstWindow_; }

private:
    // ---- coordinates ------------------------------------------------------------------

    QTransform logicalToDevice() const {
        const QSizeF ext = dc_.windowExt;
        if (ext.width() == 0 || ext.height() == 0) return baseScale_;
        return QTransform::fromTranslate(-dc_.windowOrg.x(), -dc_.windowOrg.y()) *
               QTransform::fromScale(device_.width() / ext.width(),
                                     device_.height() / ext.height());
    }

    // Charges the work of painting over `logical` (in logical units, widened by `margin`
    // device pixels) and `points` path points; false when nothing of it can show.
    bool charge(const QRectF& logical, double margin = 0, std::size_t points = 0) {
        if (!painter_) {
            drawn_ = drawn_.isNull() ? logical : drawn_.united(logical);
            return false;
        }
        const QRectF onDevice =
            logicalToDevice().mapRect(logical).adjusted(-margin, -margin, margin, margin);
        const QRectF visible = onDevice.intersected(device_);
        spent_ += visible.width() * visible.height() + kPointCost * double(points);
        return spent_ <= kPaintBudget && !visible.isEmpty();
    }

    void applyClip() {
        if (dc_.clipped) {
            painter_->setClipRegion(dc_.clip);
        } else {
            painter_->setClipping(false);
        }
    }

    // The pen in device terms: at least one pixel wide, as the screen draws it.
    QPen devicePen() const {
        const PenSpec& p = dc_.pen;
        if (p.style == 5) return Qt::NoPen;
        const QTransform t = logicalToDevice();
        const double scale = std::sqrt(std::abs(t.m11() * t.m22()));
        QPen pen(p.colour);
        const double width = p.width * scale;
        pen.setWidthF(width > 1 ? width : 1);
        pen.setCosmetic(true);
        static constexpr Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                                  Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen,
                                                  Qt::SolidLine};
        pen.setStyle(p.style >= 0 && p.style <= 6 ? styles[p.style] : Qt::SolidLine);
        switch (p.flags & 0x0F00) {
            case 0x0100:
                pen.setCapStyle(Qt::SquareCap);
                break;
            case 0x0200:
                pen.setCapStyle(Qt::FlatCap);
                break;
            default:
                pen.setCapStyle(Qt::RoundCap);
        }
        switch (p.flags & 0xF000) {
            case 0x1000:
                pen.setJoinStyle(Qt::BevelJoin);
                break;
            case 0x2000:
                pen.setJoinStyle(Qt::MiterJoin);
                break;
            default:
                pen.setJoinStyle(Qt::RoundJoin);
        }
        return pen;
    }

    // ---- drawing ------------------------------------------------------------------------

    void fill(const QPainterPath& path) {
        const QBrush& brush = dc_.brush;
        if (brush.style() == Qt::NoBrush) return;
        const QTransform t = logicalToDevice();
        painter_->setTransform(t);
        if (brush.style() == Qt::SolidPattern) {
            painter_->fillPath(path, brush);
            return;
        }
        // Hatches and patterns are laid out in device pixels, whatever the mapping.
        QBrush patterned = brush;
        patterned.setTransform(t.inverted());
        if (brush.style() != Qt::TexturePattern && dc_.opaqueBk) {
            painter_->fillPath(path, dc_.bkColour);
        }
        painter_->fillPath(path, patterned);
    }

    void stroke(const QPainterPath& path) {
        const QPen pen = devicePen();
        if (pen.style() == Qt::NoPen) return;
        painter_->setTransform(logicalToDevice() * QTransform::fromTranslate(0.5, 0.5));
        painter_->strokePath(path, pen);
    }

    // A filled shape costs the area it covers, an outline its length times its width, and
    // each point a little: what the rasteriser will do.
    void shape(const QPainterPath& path, bool filled, std::size_t points) {
        if (!painter_) {
            charge(path.controlPointRect());
            return;
        }
        const QTransform t = logicalToDevice();
        const QPen pen = devicePen();
        const double margin = pen.style() == Qt::NoPen ? 0 : pen.widthF() + 1;
        const QRectF visible =
            t.mapRect(path.controlPointRect()).adjusted(-margin, -margin, margin, margin) & device_;
        const double length = t.map(path).length();
        double cost = kRecordCost + kPointCost * double(points);
        if (filled && dc_.brush.style() != Qt::NoBrush) {
            cost += visible.width() * visible.height() + kEdgeCost * length;
        }
        if (pen.style() != Qt::NoPen) cost += kStrokeCost * length * pen.widthF();
        spent_ += cost;
        if (spent_ > kPaintBudget || visible.isEmpty()) return;
        applyClip();
        QPainterPath p = path;
        p.setFillRule(dc_.fillRule);
        if (filled) fill(p);
        stroke(p);
    }

    // The points of a polygon or polyline: a count, then x, y pairs.
    QPolygonF points(const Record& r, std::size_t countAt, std::size_t count) const {
        QPolygonF polygon;
        if (r.words < countAt + 1 + 2 * count) return polygon;
        polygon.reserve(qsizetype(count));
        for (std::size_t i = 0; i < count; ++i)
            polygon << r.point(countAt + 1 + 2 * i);
        return polygon;
    }

    double angleOn(const QRectF& box, QPointF p) const {
        const QPointF c = box.center();
        const double rx = box.width() / 2;
        const double ry = box.height() / 2;
        if (rx == 0 || ry == 0) return 0;
        return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180 / std::numbers::pi;
    }

    // Arc, pie and chord: a box, then a start and an end point, counter-clockwise.
    void arc(const Record& r) {
        const QRectF box = edges(r, 4);
        const QPointF end(r.s(1), r.s(0));
        const QPointF start(r.s(3), r.s(2));
        const double from = angleOn(box, start);
        double sweep = angleOn(box, end) - from;
        while (sweep <= 0)
            sweep += 360;
        QPainterPath path;
        if (r.function == kPie) {
            path.moveTo(box.center());
            path.arcTo(box, from, sweep);
            path.closeSubpath();
        } else {
            path.arcMoveTo(box, from);
            path.arcTo(box, from, sweep);
            if (r.function == kChord) path.closeSubpath();
        }
        shape(path, r.function != kArc, 16);
    }

    void fillBox(const QRectF& logical, const QBrush& brush) {
        if (!charge(logical)) return;
        applyClip();
        painter_->setTransform(logicalToDevice());
        painter_->fillRect(logical, brush);
    }

    void patBlt(std::uint32_t rop, const QRectF& logical) {
        if (rop == kPatCopy) {
            if (dc_.brush.style() != Qt::NoBrush) {
                QPainterPath path;
                path.addRect(logical);
                if (!charge(logical)) return;
                applyClip();
                fill(path);
            }
        } else if (rop == kBlackness || rop == kWhiteness) {
            fillBox(logical, rop == kBlackness ? Qt::black : Qt::white);
        }
    }

    // A bitmap drawn into `target` (logical), from `source` (bitmap pixels, y from the top).
    void blit(std::uint32_t rop, const QRectF& target, QRect source, const uchar* dib,
              std::size_t size) {
        QRectF area = target.normalized();
        if (painter_) spent_ += kRecordCost;
        if (!charge(area)) return;
        // The bitmap's own pixels count too: a huge one in a tiny target is still work.
        if (size >= 12) {
            const qint64 w = le32(dib) == 12 ? le16(dib + 4) : qint32(le32(dib + 4));
            const qint64 h = le32(dib) == 12 ? le16(dib + 6) : qint32(le32(dib + 8));
            qint64 pixels = 0;
            if (!checkedArea(w, std::abs(h), &pixels)) return;
            spent_ += double(pixels);
            if (spent_ > kPaintBudget) return;
        }
        QImage image = dibImage(dib, size);
        if (image.isNull()) return;
        if (source.isEmpty()) source = image.rect();
        image = image.copy(source);
        if (rop == kNotSrcCopy) image.invertPixels();
        image = image.mirrored(target.width() < 0, target.height() < 0);
        applyClip();
        painter_->setTransform(logicalToDevice());
        switch (rop) {
            case kSrcAnd:
                painter_->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
                break;
            case kSrcPaint:
                painter_->setCompositionMode(QPainter::RasterOp_SourceOrDestination);
                break;
            case kSrcInvert:
                painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
                break;
            default:
                break;
        }
        // Enlarged bitmaps keep their pixels square, as the screen stretches them; shrunk
        // ones are smoothed rather than losing rows.
        const QRectF onDevice = logicalToDevice().mapRect(area);
        painter_->setRenderHint(
            QPainter::SmoothPixmapTransform,
            onDevice.width() < image.width() || onDevice.height() < image.height());
        painter_->drawImage(area, image);
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    // Source rectangles count rows from the bottom of a bottom-up bitmap.
    static QRect sourceRect(const uchar* dib, std::size_t size, int x, int y, int w, int h) {
        if (size < 12) return {};
        const qint64 height = le32(dib) == 12 ? le16(dib + 6) : qint32(le32(dib + 8));
        const int top = height > 0 && height < (1 << 30) ? int(height) - y - h : y;
        return QRect(x, top, w, h);
    }

    void text(QPointF at, const uchar* bytes, std::size_t length, const QRectF* box, int options,
              const Record* dxRecord, std::size_t dxAt) {
        const LogFont& lf = dc_.font;
        const QTransform t = logicalToDevice();
        const double scaleY = std::abs(t.m22());
        const bool updateCp = dc_.textAlign & 1;
        if (updateCp) at = dc_.position;
        if (!painter_) {
            charge(QRectF(at, QSizeF(1, 1)));
            return;
        }
        QFont font;
        if (!lf.face.isEmpty()) {
            font.setFamily(decoder_.decode(reinterpret_cast<const uchar*>(lf.face.constData()),
                                           std::size_t(lf.face.size()), lf.charset));
        }
        double pixels = lf.height == 0 ? 12 / std::max(scaleY, 1e-9) : std::abs(lf.height);
        pixels *= scaleY;
        if (!(pixels >= 1)) return;
        pixels = std::min<double>(pixels, kMaxFontPixels);
        font.setPixelSize(std::max(1, int(std::lround(pixels))));
        if (lf.height > 0) {  // a cell height: the character height is what is left of it
            const QFontMetricsF cell(font);
            if (cell.height() > 0) {
                font.setPixelSize(std::max(1, int(std::lround(pixels * pixels / cell.height()))));
            }
        }
        font.setWeight(QFont::Weight(std::clamp(lf.weight == 0 ? 400 : lf.weight, 1, 1000)));
        font.setItalic(lf.italic);
        font.setUnderline(lf.underline);
        font.setStrikeOut(lf.strikeOut);
        const QString string = decoder_.decode(bytes, length, lf.charset);
        const QFontMetricsF metrics(font);

        // Advances: the record's own, in logical units, when it gives one per character.
        std::vector<double> advances;
        if (dxRecord && dxRecord->words >= dxAt + length && std::size_t(string.size()) == length) {
            for (std::size_t i = 0; i < length; ++i)
                advances.push_back(dxRecord->s(dxAt + i) * std::abs(t.m11()));
        } else {
            for (const QChar ch : string)
                advances.push_back(metrics.horizontalAdvance(ch));
        }
        double width = 0;
        for (double a : advances)
            width += a;

        const QPointF anchor = t.map(at);
        spent_ += kRecordCost;
        if (!charge(QRectF(at, QSizeF(1, 1)), width + pixels * 2, std::size_t(string.size()))) {
            if (updateCp) dc_.position = t.inverted().map(anchor + QPointF(width, 0));
            return;
        }
        applyClip();
        if (box && (options & 0x0002)) {  // ETO_OPAQUE
            painter_->setTransform(t);
            painter_->fillRect(*box, dc_.bkColour);
        }
        if (box && (options & 0x0004)) {  // ETO_CLIPPED
            painter_->setTransform(QTransform());
            painter_->setClipRect(t.mapRect(*box), Qt::IntersectClip);
        }
        QTransform place = QTransform::fromTranslate(anchor.x(), anchor.y());
        place.rotate(-lf.escapement / 10.0);
        painter_->setTransform(place);
        double x = 0;
        switch (dc_.textAlign & 0x06) {
            case 0x06:
                x = -width / 2;  // TA_CENTER
                break;
            case 0x02:
                x = -width;  // TA_RIGHT
                break;
            default:
                break;
        }
        double baseline = metrics.ascent();  // TA_TOP
        if ((dc_.textAlign & 0x18) == 0x18) {
            baseline = 0;  // TA_BASELINE
        } else if (dc_.textAlign & 0x08) {
            baseline = -metrics.descent();  // TA_BOTTOM
        }
        if (dc_.opaqueBk) {
            painter_->fillRect(
                QRectF(x, baseline - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
                dc_.bkColour);
        }
        painter_->setFont(font);
        painter_->setPen(dc_.textColour);
        if (advances.size() == std::size_t(string.size()) && dxRecord) {
            double pen = x;
            for (qsizetype i = 0; i < string.size(); ++i) {
                painter_->drawText(QPointF(pen, baseline), QString(string[i]));
                pen += advances[std::size_t(i)];
            }
        } else {
            painter_->drawText(QPointF(x, baseline), string);
        }
        if (updateCp) dc_.position = t.inverted().map(anchor + QPointF(width, 0));
    }

    // ---- the object table --------------------------------------------------------------

    void create(Object object) {
        int index = -1;
        if (!free_.empty()) {
            index = *free_.begin();
            free_.erase(free_.begin());
        } else if (objects_.size() < std::size_t(records_.objectCount)) {
            index = int(objects_.size());
            objects_.emplace_back();
        }
        if (index >= 0) objects_[std::size_t(index)] = std::move(object);
    }

    void select(int index) {
        if (index < 0 || std::size_t(index) >= objects_.size()) return;
        const Object& o = objects_[std::size_t(index)];
        switch (o.kind) {
            case Object::Pen:
                dc_.pen = o.pen;
                break;
            case Object::Brush:
                dc_.brush = o.brush;
                break;
            case Object::Font:
                dc_.font = o.font;
                break;
            case Object::Region:
                selectClip(&o.region);
                break;
            default:
                break;
        }
    }

    // A region as the clip; none: the whole picture again.
    void selectClip(const QRegion* region) {
        if (!region || !painter_) {
            dc_.clipped = false;
            return;
        }
        const QRegion onDevice = logicalToDevice().map(*region);
        if (onDevice.rectCount() > kMaxClipRects) return;
        dc_.clip = onDevice;
        dc_.clipped = true;
    }

    const QRegion* regionAt(std::size_t index) const {
        if (index >= objects_.size() || objects_[index].kind != Object::Region) return nullptr;
        return &objects_[index].region;
    }

    void remove(int index) {
        if (index < 0 || std::size_t(index) >= objects_.size()) return;
        if (objects_[std::size_t(index)].kind == Object::None) return;
        objects_[std::size_t(index)] = Object{};
        free_.insert(index);
    }

    static QBrush brushOf(int style, QColor colour, int hatch) {
        switch (style) {
            case 0:
                return QBrush(colour);
            case 1:
                return QBrush(Qt::NoBrush);
            case 2: {
                static constexpr Qt::BrushStyle hatches[] = {
                    Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                    Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
                return QBrush(colour, hatch >= 0 && hatch < 6 ? hatches[hatch] : Qt::SolidPattern);
            }
            default:
                return QBrush(Qt::Dense4Pattern);  // a pattern this player cannot read
        }
    }

    // ---- the device context -----------------------------------------------------------

    void save() {
        if (saved_.size() < kMaxSavedStates) {
            saved_.push_back(dc_);
        } else {
            ++unsaved_;
        }
    }

    void restore(int which) {
        std::size_t levels = 0;
        if (which < 0) {
            levels = std::size_t(-qint64(which));
        } else if (which > 0 && std::size_t(which) <= saved_.size() + unsaved_) {
            levels = saved_.size() + unsaved_ - std::size_t(which) + 1;
        }
        const std::size_t lost = std::min(levels, unsaved_);
        unsaved_ -= lost;
        levels -= lost;
        if (levels == 0 || levels > saved_.size()) return;
        dc_ = saved_[saved_.size() - levels];
        saved_.resize(saved_.size() - levels);
    }

    void clipRect(const QRectF& logical, bool exclude) {
        if (!painter_) return;
        const QRect onDevice = logicalToDevice().mapRect(logical).toAlignedRect();
        QRegion next = dc_.clipped ? dc_.clip : QRegion(device_.toAlignedRect());
        next = exclude ? next.subtracted(onDevice) : next.intersected(onDevice);
        if (next.rectCount() > kMaxClipRects) return;
        dc_.clip = next;
        dc_.clipped = true;
    }

    void setWindow(bool org, QPointF value) {
        if (org) {
            dc_.windowOrg = value;
            if (!windowOrgSeen_) firstWindow_.moveTopLeft(value);
            windowOrgSeen_ = true;
        } else {
            dc_.windowExt = QSizeF(value.x(), value.y());
            if (!windowExtSeen_) firstWindow_.setSize(dc_.windowExt);
            windowExtSeen_ = true;
        }
    }

    // ---- one record ---------------------------------------------------------------------

    void run(const Record& r) {
        switch (r.function) {
            case kSaveDc:
                save();
                return;
            case kRestoreDc:
                restore(r.s(0));
                return;
            case kSetBkMode:
                dc_.opaqueBk = r.u(0) == 2;
                return;
            case kSetPolyFillMode:
                dc_.fillRule = r.u(0) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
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
                setWindow(true, QPointF(r.s(1), r.s(0)));
                return;
            case kSetWindowExt:
                if (r.s(0) != 0 && r.s(1) != 0) setWindow(false, QPointF(r.s(1), r.s(0)));
                return;
            case kOffsetWindowOrg:
                dc_.windowOrg += QPointF(r.s(1), r.s(0));
                return;
            case kScaleWindowExt:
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
                if (dc_.clipped) {
                    const QTransform t = logicalToDevice();
                    dc_.clip.translate(
                        (t.map(QPointF(r.s(1), r.s(0))) - t.map(QPointF(0, 0))).toPoint());
                }
                return;
            case kSelectClipRegion:
                selectClip(regionAt(r.u(0)));
                return;
            case kFillRegion:
            case kPaintRegion:
                if (const QRegion* region = regionAt(r.u(0))) {
                    const QRegion area = *region;
                    const QBrush saved = dc_.brush;
                    if (r.function == kFillRegion) {
                        const std::size_t brush = r.u(1);
                        if (brush >= objects_.size() || objects_[brush].kind != Object::Brush)
                            return;
                        dc_.brush = objects_[brush].brush;
                    }
                    QPainterPath path;
                    path.addRegion(area);
                    const PenSpec pen = std::exchange(dc_.pen, PenSpec{Qt::black, 5, 0, 0});
                    shape(path, true, std::size_t(area.rectCount()) * 4);
                    dc_.pen = pen;
                    dc_.brush = saved;
                }
                return;
            case kCreatePenIndirect: {
                Object o{Object::Pen, {}, {}, {}, {}};
                o.pen.style = r.u(0) & 0x0F;
                o.pen.flags = r.u(0) & 0xFF00;
                o.pen.width = std::abs(r.s(1));
                o.pen.colour = r.colour(3);
                create(o);
                return;
            }
            case kCreateBrushIndirect:
                create({Object::Brush, {}, brushOf(r.u(0), r.colour(1), r.u(3)), {}, {}});
                return;
            case kDibCreatePatternBrush: {
                QImage pattern = painter_ ? dibImage(r.bytesFrom(2), r.bytesLeft(2)) : QImage();
                create({Object::Brush,
                        {},
                        pattern.isNull() ? QBrush(Qt::Dense4Pattern) : QBrush(pattern),
                        {},
                        {}});
                return;
            }
            case kCreateFontIndirect: {
                Object o{Object::Font, {}, {}, {}, {}};
                o.font.height = r.s(0);
                o.font.escapement = r.s(2);
                o.font.weight = r.s(4);
                o.font.italic = r.u(5) & 0xFF;
                o.font.underline = r.u(5) >> 8;
                o.font.strikeOut = r.u(6) & 0xFF;
                o.font.charset = r.u(6) >> 8;
                const uchar* face = r.bytesFrom(9);
                const std::size_t room = std::min<std::size_t>(32, r.bytesLeft(9));
                o.font.face = QByteArray(reinterpret_cast<const char*>(face),
                                         qsizetype(std::find(face, face + room, 0) - face));
                create(o);
                return;
            }
            case kCreatePatternBrush:
                create({Object::Brush, {}, QBrush(Qt::Dense4Pattern), {}, {}});
                return;
            case kCreateRegion:
                create({Object::Region, {}, {}, {}, regionOf(r)});
                return;
            case kCreatePalette:
                create({Object::Other, {}, {}, {}, {}});
                return;
            case kSelectObject:
                select(r.u(0));
                return;
            case kDeleteObject:
                remove(r.u(0));
                return;
            case kMoveTo:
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
                if (polygon.size() < 2) return;
                QPainterPath path;
                path.addPolygon(polygon);
                if (r.function == kPolygon) path.closeSubpath();
                shape(path, r.function == kPolygon, std::size_t(polygon.size()));
                return;
            }
            case kPolyPolygon: {
                const std::size_t count = r.u(0);
                std::size_t total = 0;
                for (std::size_t i = 0; i < count; ++i)
                    total += r.u(1 + i);
                if (r.words < 1 + count + 2 * total) return;
                if (total > kMaxPathPoints) {  // no picture has such a shape: only its cost
                    spent_ += kPointCost * double(total);
                    return;
                }
                QPainterPath path;
                std::size_t at = 1 + count;
                for (std::size_t i = 0; i < count; ++i) {
                    const std::size_t n = r.u(1 + i);
                    QPolygonF polygon;
                    polygon.reserve(qsizetype(n));
                    for (std::size_t k = 0; k < n; ++k)
                        polygon << r.point(at + 2 * k);
                    path.addPolygon(polygon);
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
                const QPointF at(r.s(3), r.s(2));
                if (!charge(QRectF(at, QSizeF(0, 0)), 1)) return;
                applyClip();
                painter_->setTransform(QTransform());
                painter_->fillRect(QRectF(logicalToDevice().map(at), QSizeF(1, 1)), r.colour(0));
                return;
            }
            case kPatBlt:
                patBlt(r.u32(0), QRectF(r.s(5), r.s(4), r.s(3), r.s(2)));
                return;
            case kTextOut: {
                const std::size_t length = std::size_t(std::max<int>(0, r.s(0)));
                const std::size_t padded = (length + 1) / 2;
                if (r.words < 1 + padded + 2) return;
                text(QPointF(r.s(2 + padded), r.s(1 + padded)), r.bytesFrom(1), length, nullptr, 0,
                     nullptr, 0);
                return;
            }
            case kExtTextOut: {
                const std::size_t length = std::size_t(std::max<int>(0, r.s(2)));
                const int options = r.u(3);
                const bool hasBox = options & 0x0006;
                const std::size_t textAt = hasBox ? 8 : 4;
                const std::size_t padded = (length + 1) / 2;
                if (r.words < textAt + padded) return;
                const QRectF box =
                    QRectF(QPointF(r.s(4), r.s(5)), QPointF(r.s(6), r.s(7))).normalized();
                text(QPointF(r.s(1), r.s(0)), r.bytesFrom(textAt), length, hasBox ? &box : nullptr,
                     options, &r, textAt + padded);
                return;
            }
            case kStretchDib:
                blit(r.u32(0), QRectF(r.s(10), r.s(9), r.s(8), r.s(7)),
                     sourceRect(r.bytesFrom(11), r.bytesLeft(11), r.s(6), r.s(5), r.s(4), r.s(3)),
                     r.bytesFrom(11), r.bytesLeft(11));
                return;
            case kDibStretchBlt:
                if (r.words == 11) {  // no bitmap: a pattern fill
                    patBlt(r.u32(0), QRectF(r.s(10), r.s(9), r.s(8), r.s(7)));
                } else {
                    blit(r.u32(0), QRectF(r.s(9), r.s(8), r.s(7), r.s(6)),
                         sourceRect(r.bytesFrom(10), r.bytesLeft(10), r.s(5), r.s(4), r.s(3),
                                    r.s(2)),
                         r.bytesFrom(10), r.bytesLeft(10));
                }
                return;
            case kDibBitBlt:
                if (r.words == 9) {
                    patBlt(r.u32(0), QRectF(r.s(8), r.s(7), r.s(6), r.s(5)));
                } else {
                    blit(r.u32(0), QRectF(r.s(7), r.s(6), r.s(5), r.s(4)),
                         sourceRect(r.bytesFrom(8), r.bytesLeft(8), r.s(3), r.s(2), r.s(5), r.s(4)),
                         r.bytesFrom(8), r.bytesLeft(8));
                }
                return;
            case kSetDibToDev:
                blit(kSrcCopy, QRectF(r.s(8), r.s(7), r.s(6), r.s(5)), QRect(), r.bytesFrom(9),
                     r.bytesLeft(9));
                return;
            default:
                return;  // palettes, regions, escapes and modes that change nothing here
        }
    }

    const WmfRecords& records_;
    QPainter* painter_;
    QRectF device_;
    QTransform baseScale_;
    DcState dc_;
    std::vector<DcState> saved_;
    std::size_t unsaved_ = 0;
    std::vector<Object> objects_;
    std::set<int> free_;
    CodePageText decoder_;
    double spent_ = 0;
    QRectF drawn_;
    QRectF firstWindow_;
    bool windowOrgSeen_ = false;
    bool windowExtSeen_ = false;
};

}  // namespace

QRectF wmfDrawingFrame(const WmfRecords& records) {
    Player scan(records, nullptr, QTransform(), QRectF(0, 0, 1, 1), QSize(1, 1));
    scan.play();
    const QRectF window = scan.window();
    if (window.width() != 0 && window.height() != 0) return window;
    return scan.drawn();
}

QImage playWmf(const WmfRecords& records, const QRectF& frame, QSize size) {
    if (size.isEmpty() || frame.width() == 0 || frame.height() == 0) return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    const QTransform toDevice =
        QTransform::fromTranslate(-frame.left(), -frame.top()) *
        QTransform::fromScale(size.width() / frame.width(), size.height() / frame.height());
    Player player(records, &painter, toDevice, frame, size);
    const bool whole = player.play();
    painter.end();
    return whole ? image : QImage();
}

}  // namespace mofu::decode
