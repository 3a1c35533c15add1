// Shapes are filled in logical space and stroked half a pixel over, so that a one-pixel
// outline covers whole pixels as on the screen it was drawn for. Text is laid out in device
// pixels, so that a mirrored window does not mirror it. The clip is kept in device pixels.

#include "viewer/metafile_dc.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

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
// The object table grows up to what 16-bit indexes reach, whatever a header declares.
constexpr std::size_t kMaxObjects = 65535;

// The length of a path's control polygon: at least the path's own length, and found in one
// pass. QPainterPath::length() splits curves until they are flat, which for a curve thrown
// light-years away by a hostile transform takes minutes.
double outlineLength(const QPainterPath& path) {
    double length = 0;
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) continue;
        const QPainterPath::Element from = path.elementAt(i - 1);
        length += std::hypot(e.x - from.x, e.y - from.y);
    }
    return std::isfinite(length) ? length : std::numeric_limits<double>::max();
}

}  // namespace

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

namespace {

// A 32-bit bitmap with its fourth byte as premultiplied alpha (Qt's reader drops it), from bits
// the record holds whole; null when it is not one.
QImage dibWithAlpha(const uchar* dib, std::size_t size) {
    if (size < 40) return {};
    const std::uint32_t headerSize = le32(dib);
    const qint64 width = qint32(le32(dib + 4));
    const qint64 height = qint32(le32(dib + 8));
    if (headerSize < 40 || le16(dib + 14) != 32 || le32(dib + 16) != 0 || le32(dib + 32) > 256)
        return {};
    const std::size_t at = headerSize + 4 * std::size_t(le32(dib + 32));
    if (width <= 0 || height == 0 || width > (1 << 20) || std::abs(height) > (1 << 20) ||
        at > size || std::size_t(width) * 4 * std::size_t(std::abs(height)) > size - at)
        return {};
    QImage image(int(width), int(std::abs(height)), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    for (int y = 0; y < image.height(); ++y) {
        const int row = height > 0 ? image.height() - 1 - y : y;  // bottom-up unless negative
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const uchar* p = dib + at + std::size_t(row) * std::size_t(width) * 4;
        for (int x = 0; x < image.width(); ++x, p += 4) {
            const uchar a = p[3];
            // A colour above its alpha is not premultiplied: held to it.
            line[x] = qRgba(std::min(p[2], a), std::min(p[1], a), std::min(p[0], a), a);
        }
    }
    return image;
}

}  // namespace

DeviceContext::DeviceContext(QPainter* painter, QSize size, Mapping mapping, const QTransform& base)
    : painter_(painter), device_(QPointF(0, 0), QSizeF(size)), mapping_(mapping), base_(base) {}

bool DeviceContext::overBudget() const {
    return spent_ > kPaintBudget;
}

void DeviceContext::fillOnReference(const QPainterPath& path, const QBrush& brush) {
    if (!painter_) return;
    const QRectF visible = base_.mapRect(path.controlPointRect()) & device_;
    const double length = outlineLength(base_.map(path));
    spent_ += kRecordCost + kPointCost * double(path.elementCount()) +
              visible.width() * visible.height() + kEdgeCost * length;
    if (spent_ > kPaintBudget || visible.isEmpty()) return;
    applyClip();
    painter_->setTransform(base_);
    painter_->fillPath(path, brush);
}

// ---- coordinates ----------------------------------------------------------------------------

QTransform DeviceContext::logicalToDevice() const {
    const QSizeF wExt = dc_.windowExt;
    if (mapping_ == Mapping::kWindowIsPicture) {
        if (wExt.width() == 0 || wExt.height() == 0) return base_;
        return QTransform::fromTranslate(-dc_.windowOrg.x(), -dc_.windowOrg.y()) *
               QTransform::fromScale(device_.width() / wExt.width(),
                                     device_.height() / wExt.height());
    }
    double sx = 1;
    double sy = 1;
    switch (dc_.mapMode) {
        case 2:    // MM_LOMETRIC, 0.1 mm, y up
        case 3:    // MM_HIMETRIC, 0.01 mm
        case 4:    // MM_LOENGLISH, 0.01 inch
        case 5:    // MM_HIENGLISH, 0.001 inch
        case 6: {  // MM_TWIPS
            static constexpr double mm[] = {0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
            sx = mm[dc_.mapMode - 2] * pixelsPerMm_;
            sy = -sx;
            break;
        }
        case 7:  // MM_ISOTROPIC: the smaller scale both ways, signs kept
        case 8:  // MM_ANISOTROPIC
            if (wExt.width() != 0 && wExt.height() != 0) {
                sx = dc_.viewportExt.width() / wExt.width();
                sy = dc_.viewportExt.height() / wExt.height();
                if (dc_.mapMode == 7) {
                    const double s = std::min(std::abs(sx), std::abs(sy));
                    sx = std::copysign(s, sx);
                    sy = std::copysign(s, sy);
                }
            }
            break;
        default:
            break;
    }
    const QTransform page = QTransform::fromTranslate(-dc_.windowOrg.x(), -dc_.windowOrg.y()) *
                            QTransform::fromScale(sx, sy) *
                            QTransform::fromTranslate(dc_.viewportOrg.x(), dc_.viewportOrg.y());
    return dc_.world * page * base_;
}

// Charges the work of painting over `logical` (in logical units, widened by `margin` device
// pixels) and `points` path points; false when nothing of it can show.
bool DeviceContext::charge(const QRectF& logical, double margin, std::size_t points) {
    if (!painter_) {
        const QRectF page = dc_.world.mapRect(logical);
        drawn_ = drawn_.isNull() ? page : drawn_.united(page);
        return false;
    }
    const QRectF onDevice =
        logicalToDevice().mapRect(logical).adjusted(-margin, -margin, margin, margin);
    const QRectF visible = onDevice.intersected(device_);
    spent_ += visible.width() * visible.height() + kPointCost * double(points);
    return spent_ <= kPaintBudget && !visible.isEmpty();
}

// The clip is set with no mapping, whatever the last shape left on the painter.
void DeviceContext::applyClip() {
    if (dc_.clipped) {
        painter_->setTransform(QTransform());
        painter_->setClipRegion(dc_.clip);
    } else {
        painter_->setClipping(false);
    }
}

// The pen in device terms: at least one pixel wide, as the screen draws it.
QPen DeviceContext::devicePen() const {
    const PenSpec& p = dc_.pen;
    if (p.style == 5) return Qt::NoPen;
    const QTransform t = logicalToDevice();
    const double scale = std::sqrt(std::abs(t.determinant()));
    QPen pen(p.colour);
    const double width = p.width * scale;
    pen.setWidthF(width > 1 ? width : 1);
    pen.setCosmetic(true);
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                              Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen,
                                              Qt::SolidLine,   Qt::SolidLine,      Qt::SolidLine};
    pen.setStyle(p.style >= 0 && p.style <= 8 ? styles[p.style] : Qt::SolidLine);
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

// ---- drawing --------------------------------------------------------------------------------

void DeviceContext::fill(const QPainterPath& path) {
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

void DeviceContext::stroke(const QPainterPath& path) {
    const QPen pen = devicePen();
    if (pen.style() == Qt::NoPen) return;
    painter_->setTransform(logicalToDevice() * QTransform::fromTranslate(0.5, 0.5));
    painter_->strokePath(path, pen);
}

// A filled shape costs the area it covers, an outline its length times its width, and each
// point a little: what the rasteriser will do.
void DeviceContext::shape(const QPainterPath& path, bool filled, std::size_t points, bool stroked) {
    if (!painter_) {
        charge(path.controlPointRect());
        return;
    }
    const QTransform t = logicalToDevice();
    const QPen pen = stroked ? devicePen() : QPen(Qt::NoPen);
    const double margin = pen.style() == Qt::NoPen ? 0 : pen.widthF() + 1;
    const QRectF visible =
        t.mapRect(path.controlPointRect()).adjusted(-margin, -margin, margin, margin) & device_;
    const double length = outlineLength(t.map(path));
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
    if (stroked) stroke(p);
}

void DeviceContext::setPixel(QPointF at, QColor colour) {
    if (!charge(QRectF(at, QSizeF(0, 0)), 1)) return;
    applyClip();
    painter_->setTransform(QTransform());
    painter_->fillRect(QRectF(logicalToDevice().map(at), QSizeF(1, 1)), colour);
}

void DeviceContext::fillBox(const QRectF& logical, const QBrush& brush) {
    if (!charge(logical)) return;
    applyClip();
    painter_->setTransform(logicalToDevice());
    painter_->fillRect(logical, brush);
}

void DeviceContext::patBlt(std::uint32_t rop, const QRectF& logical) {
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

// The part of a bitmap a bit-block record draws, as it lands on `target`; null when it is not
// a bitmap or the file has spent its budget.
QImage DeviceContext::bitmap(const QRectF& target, QRect source, const uchar* dib, std::size_t size,
                             bool keepAlpha) {
    if (painter_) spent_ += kRecordCost;
    if (!charge(target.normalized())) return {};
    // The bitmap's own pixels count too: a huge one in a tiny target is still work.
    if (size < 12) return {};
    const qint64 w = le32(dib) == 12 ? le16(dib + 4) : qint32(le32(dib + 4));
    const qint64 h = le32(dib) == 12 ? le16(dib + 6) : qint32(le32(dib + 8));
    qint64 pixels = 0;
    if (!checkedArea(w, std::abs(h), &pixels)) return {};
    spent_ += double(pixels);
    if (spent_ > kPaintBudget) return {};
    QImage image = keepAlpha ? dibWithAlpha(dib, size) : QImage();
    if (image.isNull()) image = dibImage(dib, size);
    if (image.isNull()) return {};
    if (source.isEmpty()) source = image.rect();
    return image.copy(source).mirrored(target.width() < 0, target.height() < 0);
}

void DeviceContext::drawBitmap(const QRectF& target, const QImage& image,
                               QPainter::CompositionMode mode, double opacity) {
    const QRectF area = target.normalized();
    applyClip();
    const QTransform t = logicalToDevice();
    painter_->setTransform(t);
    painter_->setCompositionMode(mode);
    // Enlarged bitmaps keep their pixels square, as the screen stretches them; shrunk ones
    // are smoothed rather than losing rows.
    const QRectF onDevice = t.mapRect(area);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform,
                            onDevice.width() < image.width() || onDevice.height() < image.height());
    painter_->setOpacity(opacity);
    painter_->drawImage(area, image);
    painter_->setOpacity(1);
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void DeviceContext::blend(const QRectF& target, QRect source, const uchar* dib, std::size_t size,
                          double opacity, bool ownAlpha) {
    const QImage image = bitmap(target, source, dib, size, ownAlpha);
    if (image.isNull() || !(opacity > 0)) return;
    drawBitmap(target, image, QPainter::CompositionMode_SourceOver, std::min(opacity, 1.0));
}

void DeviceContext::blitTransparent(const QRectF& target, QRect source, const uchar* dib,
                                    std::size_t size, QColor hole) {
    QImage image = bitmap(target, source, dib, size);
    if (image.isNull()) return;
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb left = hole.rgb() & 0x00FFFFFFu;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) == left) line[x] = 0;
    }
    drawBitmap(target, image, QPainter::CompositionMode_SourceOver);
}

void DeviceContext::blit(std::uint32_t rop, const QRectF& target, QRect source, const uchar* dib,
                         std::size_t size) {
    QImage image = bitmap(target, source, dib, size);
    if (image.isNull()) return;
    if (rop == kNotSrcCopy) image.invertPixels();
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (rop) {
        case kSrcAnd:
            mode = QPainter::RasterOp_SourceAndDestination;
            break;
        case kSrcPaint:
            mode = QPainter::RasterOp_SourceOrDestination;
            break;
        case kSrcInvert:
            mode = QPainter::RasterOp_SourceXorDestination;
            break;
        default:
            break;
    }
    drawBitmap(target, image, mode);
}

void DeviceContext::blitPair(const QRectF& target, QRect paintSource, const uchar* paintDib,
                             std::size_t paintSize, QRect andSource, const uchar* andDib,
                             std::size_t andSize) {
    const QImage alpha = bitmap(target, paintSource, paintDib, paintSize);
    QImage colour = bitmap(target, andSource, andDib, andSize);
    if (alpha.isNull() || colour.isNull() || alpha.size() != colour.size()) return;
    colour = colour.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < colour.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(colour.scanLine(y));
        for (int x = 0; x < colour.width(); ++x)
            line[x] = (line[x] & 0x00FFFFFFu) | std::uint32_t(qGray(alpha.pixel(x, y))) << 24;
    }
    drawBitmap(target, colour, QPainter::CompositionMode_SourceOver);
}

void DeviceContext::text(QPointF at, const QString& string, const std::vector<double>* dx,
                         const QRectF* box, int options) {
    const LogFont& lf = dc_.font;
    const QTransform t = logicalToDevice();
    const double scaleY = std::sqrt(t.m21() * t.m21() + t.m22() * t.m22());
    const bool updateCp = dc_.textAlign & 1;
    if (updateCp) at = dc_.position;
    if (!painter_) {
        charge(QRectF(at, QSizeF(1, 1)));
        return;
    }
    QFont font;
    if (!lf.face.isEmpty()) font.setFamily(lf.face);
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
    const QFontMetricsF metrics(font);

    // Advances: the record's own when it gives one per character.
    const bool ownAdvances = dx && dx->size() == std::size_t(string.size());
    std::vector<double> advances;
    if (ownAdvances) {
        const double scaleX = std::sqrt(t.m11() * t.m11() + t.m12() * t.m12());
        for (double a : *dx)
            advances.push_back(a * scaleX);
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
    // A mapping that turns (a world transform's rotation) turns the baseline with it; one that
    // only scales or mirrors leaves the text upright and readable.
    const bool turned = t.m12() != 0 || t.m21() != 0;
    const double turn = turned ? std::atan2(t.m12(), t.m11()) * 180 / std::numbers::pi : 0;
    place.rotate(turn - lf.escapement / 10.0);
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
    if (ownAdvances) {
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

// ---- clip -----------------------------------------------------------------------------------

// A clip costs what combining its rectangles costs: a file of nothing but clip records must
// stay within the budget too.
void DeviceContext::setClip(const QRegion& next) {
    spent_ += kRecordCost + kEdgeCost * double(dc_.clip.rectCount() + next.rectCount());
    if (next.rectCount() > kMaxClipRects) return;
    dc_.clip = next;
    dc_.clipped = true;
}

void DeviceContext::clipRect(const QRectF& logical, bool exclude) {
    if (!painter_) return;
    const QRect onDevice = logicalToDevice().mapRect(logical).toAlignedRect();
    const QRegion current = dc_.clipped ? dc_.clip : QRegion(device_.toAlignedRect());
    setClip(exclude ? current.subtracted(onDevice) : current.intersected(onDevice));
}

void DeviceContext::combineDeviceClip(const QRegion& region, int mode) {
    const QRegion current = dc_.clipped ? dc_.clip : QRegion(device_.toAlignedRect());
    switch (mode) {
        case 1:
            setClip(current.intersected(region));
            break;
        case 2:
            setClip(current.united(region));
            break;
        case 3:
            setClip(current.xored(region));
            break;
        case 4:
            setClip(current.subtracted(region));
            break;
        default:
            setClip(region);
    }
}

void DeviceContext::combineClip(const QRegion* region, int mode, bool referenceDevice) {
    if (!painter_) return;
    if (!region) {
        if (mode == 5) dc_.clipped = false;
        return;
    }
    if (region->rectCount() > kMaxClipRects) return;
    combineDeviceClip((referenceDevice ? base_ : logicalToDevice()).map(*region), mode);
}

void DeviceContext::clipToPath(const QPainterPath& logical, int mode) {
    if (!painter_) return;
    // The path's outline, at a pixel's precision: enough for a clip.
    const QPolygon outline = logicalToDevice().map(logical).toFillPolygon().toPolygon();
    if (outline.size() > 4 * kMaxClipRects) return;
    combineDeviceClip(QRegion(outline, logical.fillRule()), mode);
}

void DeviceContext::offsetClip(QPointF logical) {
    if (!dc_.clipped) return;
    spent_ += kRecordCost + kEdgeCost * double(dc_.clip.rectCount());
    const QTransform t = logicalToDevice();
    dc_.clip.translate((t.map(logical) - t.map(QPointF(0, 0))).toPoint());
}

// ---- state ----------------------------------------------------------------------------------

void DeviceContext::save() {
    if (saved_.size() < kMaxSavedStates) {
        saved_.push_back(dc_);
    } else {
        ++unsaved_;
    }
}

void DeviceContext::restore(int which) {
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

// ---- objects --------------------------------------------------------------------------------

void DeviceContext::createObject(DcObject object) {
    std::size_t index = objects_.size();
    if (!free_.empty()) {
        index = *free_.begin();
        free_.erase(free_.begin());
    } else if (objects_.size() < kMaxObjects) {
        objects_.emplace_back();
    } else {
        return;
    }
    objects_[index] = std::move(object);
}

void DeviceContext::putObject(std::size_t index, DcObject object) {
    if (index >= kMaxObjects) return;
    if (index >= objects_.size()) {
        for (std::size_t i = objects_.size(); i < index; ++i)
            free_.insert(i);
        objects_.resize(index + 1);
    }
    free_.erase(index);
    objects_[index] = std::move(object);
}

const DcObject* DeviceContext::objectAt(std::size_t index, DcObject::Kind kind) const {
    if (index >= objects_.size() || objects_[index].kind != kind) return nullptr;
    return &objects_[index];
}

void DeviceContext::selectObject(std::size_t index) {
    if (index >= objects_.size()) return;
    select(objects_[index]);
}

void DeviceContext::select(const DcObject& o) {
    switch (o.kind) {
        case DcObject::Pen:
            dc_.pen = o.pen;
            break;
        case DcObject::Brush:
            dc_.brush = o.brush;
            break;
        case DcObject::Font:
            dc_.font = o.font;
            break;
        case DcObject::Region:
            combineClip(&o.region, 5);
            break;
        default:
            break;
    }
}

void DeviceContext::removeObject(std::size_t index) {
    if (index >= objects_.size() || objects_[index].kind == DcObject::None) return;
    objects_[index] = DcObject{};
    free_.insert(index);
}

QBrush DeviceContext::brushOf(int style, QColor colour, int hatch) {
    switch (style) {
        case 0:
            return QBrush(colour);
        case 1:
            return QBrush(Qt::NoBrush);
        case 2: {
            static constexpr Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                         Qt::FDiagPattern, Qt::BDiagPattern,
                                                         Qt::CrossPattern, Qt::DiagCrossPattern};
            return QBrush(colour, hatch >= 0 && hatch < 6 ? hatches[hatch] : Qt::SolidPattern);
        }
        default:
            return QBrush(Qt::Dense4Pattern);  // a pattern this player cannot read
    }
}

namespace {

double angleOn(const QRectF& box, QPointF p) {
    const QPointF c = box.center();
    const double rx = box.width() / 2;
    const double ry = box.height() / 2;
    if (rx == 0 || ry == 0) return 0;
    return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180 / std::numbers::pi;
}

}  // namespace

QPainterPath arcPath(const QRectF& box, QPointF start, QPointF end, ArcKind kind,
                     const QPointF* from) {
    const double startAngle = angleOn(box, start);
    double sweep = angleOn(box, end) - startAngle;
    while (sweep <= 0)
        sweep += 360;
    QPainterPath path;
    if (kind == ArcKind::kPie) {
        path.moveTo(box.center());
    } else if (from) {
        path.moveTo(*from);
    } else {
        path.arcMoveTo(box, startAngle);
    }
    path.arcTo(box, startAngle, sweep);
    if (kind != ArcKind::kArc) path.closeSubpath();
    return path;
}

QRect dibSourceRect(const uchar* dib, std::size_t size, int x, int y, int w, int h) {
    if (size < 12) return {};
    const qint64 height = le32(dib) == 12 ? le16(dib + 6) : qint32(le32(dib + 8));
    const qint64 top = height > 0 && height < (1 << 30) ? height - y - h : y;
    // Far beyond any bitmap, held where a rectangle's arithmetic stays within int.
    const auto held = [](qint64 v) { return int(std::clamp<qint64>(v, -(1 << 29), 1 << 29)); };
    return QRect(held(x), held(top), held(w), held(h));
}

// ---- the picture ----------------------------------------------------------------------------

namespace {

// The picture drawn on white paper and on black paper, made one picture with transparency:
// where both agree it is opaque, where they differ by the paper's whole difference nothing was
// drawn, and between the two lies the coverage of an edge.
QImage fromTwoPapers(const QImage& onWhite, const QImage& onBlack) {
    QImage out(onWhite.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull()) return {};
    for (int y = 0; y < out.height(); ++y) {
        const QRgb* w = reinterpret_cast<const QRgb*>(onWhite.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(onBlack.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int shown = std::max({qRed(w[x]) - qRed(b[x]), qGreen(w[x]) - qGreen(b[x]),
                                        qBlue(w[x]) - qBlue(b[x]), 0});
            const int alpha = 255 - shown;
            if (shown == 0) {
                o[x] = w[x] | 0xFF000000u;  // opaque: as it shows on paper
            } else {
                o[x] = qRgba(std::min(qRed(b[x]), alpha), std::min(qGreen(b[x]), alpha),
                             std::min(qBlue(b[x]), alpha), alpha);
            }
        }
    }
    return out;
}

bool playOnto(QImage* image, const std::function<bool(QPainter*)>& play) {
    QPainter painter(image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                           QPainter::TextAntialiasing);
    return play(&painter);
}

}  // namespace

QImage drawMetafile(QSize size, bool onPaper, const std::function<bool(QPainter*)>& play) {
    if (size.isEmpty()) return {};
    if (onPaper) {
        QImage white(size, QImage::Format_RGB32);
        QImage black(size, QImage::Format_RGB32);
        if (white.isNull() || black.isNull()) return {};
        white.fill(Qt::white);
        black.fill(Qt::black);
        if (!playOnto(&white, play) || !playOnto(&black, play)) return {};
        return fromTwoPapers(white, black);
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.fill(Qt::transparent);
    return playOnto(&image, play) ? image : QImage();
}

}  // namespace mofu::decode
