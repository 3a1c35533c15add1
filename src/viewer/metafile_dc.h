#pragma once
// The device context both metafile players draw through: the object table, the drawing state
// (pen, brush, font, colours, modes, the mapping, the clip), saved and restored as a whole, and
// the drawing itself onto a QPainter. The players only read their records and call it. The work
// one file may cause is counted here, and bounded.

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace mofu::decode {

// Raster operations of the bit-block records.
inline constexpr std::uint32_t kSrcCopy = 0x00CC0020;
inline constexpr std::uint32_t kSrcPaint = 0x00EE0086;
inline constexpr std::uint32_t kSrcAnd = 0x008800C6;
inline constexpr std::uint32_t kSrcInvert = 0x00660046;
inline constexpr std::uint32_t kNotSrcCopy = 0x00330008;
inline constexpr std::uint32_t kPatCopy = 0x00F00021;
inline constexpr std::uint32_t kBlackness = 0x00000042;
inline constexpr std::uint32_t kWhiteness = 0x00FF0062;

// Whether a raster operation combines its bitmap with what lies beneath, which only means
// something on paper (mask pairs: AND, then OR or XOR).
inline bool combinesWithPaper(std::uint32_t rop) {
    return rop == kSrcAnd || rop == kSrcPaint || rop == kSrcInvert;
}

struct LogFont {
    int height = 0;
    int escapement = 0;  // tenths of a degree
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 1;
    QString face;
};

struct PenSpec {
    QColor colour = Qt::black;
    int style = 0;  // PS_SOLID; 5 is PS_NULL
    double width = 0;
    int flags = 0;  // end cap and join
};

struct DcObject {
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
    int mapMode = 1;  // MM_TEXT
    QPointF windowOrg;
    QSizeF windowExt{1, 1};
    QPointF viewportOrg;
    QSizeF viewportExt{1, 1};
    QTransform world;
    QPointF position;
    bool clipped = false;
    QRegion clip;  // device pixels
};

// A device-independent bitmap (header, colours, pixels in one block), as Qt's BMP reader sees
// it once given a file header; null when it is not one.
QImage dibImage(const unsigned char* dib, std::size_t size);

// Arc records' shapes: the part of the ellipse in `box` from `start` to `end` (points on the
// rays from its centre), counter-clockwise. A pie closes through the centre, a chord straight;
// an arc from `from` (ArcTo) begins with a line from there.
enum class ArcKind { kArc, kPie, kChord };
QPainterPath arcPath(const QRectF& box, QPointF start, QPointF end, ArcKind kind,
                     const QPointF* from = nullptr);

// A bit-block record's source rectangle as rows from the top: a bottom-up bitmap counts them
// from the bottom.
QRect dibSourceRect(const unsigned char* dib, std::size_t size, int x, int y, int w, int h);

class DeviceContext {
public:
    // How logical units reach the picture. kWindowIsPicture: the window, whatever the map mode,
    // covers the whole picture (a placeable metafile's frame). kPage: the map mode, window and
    // viewport give reference-device pixels and `base` takes those onto the picture, after the
    // world transform.
    enum class Mapping { kWindowIsPicture, kPage };

    // Without a painter nothing is drawn: only the logical extent of the drawing is gathered.
    DeviceContext(QPainter* painter, QSize size, Mapping mapping, const QTransform& base);
    virtual ~DeviceContext() = default;

    bool overBudget() const;
    QRectF drawn() const { return drawn_; }

protected:
    QTransform logicalToDevice() const;
    // Device pixels a logical unit of the reference device spans (for map modes in mm).
    double pixelsPerMm_ = 96 / 25.4;

    // ---- drawing, in logical units ----
    void shape(const QPainterPath& path, bool filled, std::size_t points, bool stroked = true);
    void setPixel(QPointF at, QColor colour);
    void patBlt(std::uint32_t rop, const QRectF& logical);
    // A bitmap drawn into `target` (logical), from `source` (bitmap pixels, y from the top;
    // empty: all of it).
    void blit(std::uint32_t rop, const QRectF& target, QRect source, const unsigned char* dib,
              std::size_t size);
    // A bitmap laid over what lies beneath at `opacity`, with its own alpha (premultiplied, as
    // a 32-bit bitmap carries it) when `ownAlpha`.
    void blend(const QRectF& target, QRect source, const unsigned char* dib, std::size_t size,
               double opacity, bool ownAlpha);
    // A bitmap whose pixels of colour `hole` are left out.
    void blitTransparent(const QRectF& target, QRect source, const unsigned char* dib,
                         std::size_t size, QColor hole);
    // An OR bitmap followed by an AND bitmap on the same place: a picture with transparency,
    // its colours in the AND bitmap and its opacity in the OR bitmap's brightness. Drawn so,
    // a grey glow blends smoothly instead of breaking into bands of bits; for black-and-white
    // masks it is what the two operations leave.
    void blitPair(const QRectF& target, QRect paintSource, const unsigned char* paintDib,
                  std::size_t paintSize, QRect andSource, const unsigned char* andDib,
                  std::size_t andSize);
    // `dx`: the advance of each character in logical units, when the record gives them.
    void text(QPointF at, const QString& string, const std::vector<double>* dx, const QRectF* box,
              int options);
    // A path in the reference device's pixels filled with `brush` (the drawing of EMF+
    // records, which have their own coordinates and colours with alpha).
    void fillOnReference(const QPainterPath& path, const QBrush& brush);

    // ---- clip ----
    void clipRect(const QRectF& logical, bool exclude);
    // A region (logical units, or the reference device's pixels) combined with the clip:
    // 1 and, 2 or, 3 xor, 4 diff, 5 copy. None with copy: no clip.
    void combineClip(const QRegion* region, int mode, bool referenceDevice = false);
    void clipToPath(const QPainterPath& logical, int mode);
    void offsetClip(QPointF logical);

    // ---- state ----
    void save();
    void restore(int which);

    // ---- objects ----
    // The lowest free slot (WMF).
    void createObject(DcObject object);
    // A given slot (EMF); beyond kMaxObjects it is dropped.
    void putObject(std::size_t index, DcObject object);
    void selectObject(std::size_t index);
    void select(const DcObject& object);
    void removeObject(std::size_t index);
    const DcObject* objectAt(std::size_t index, DcObject::Kind kind) const;
    static QBrush brushOf(int style, QColor colour, int hatch);

    DcState dc_;
    QPainter* painter_;

private:
    bool charge(const QRectF& logical, double margin = 0, std::size_t points = 0);
    void applyClip();
    QPen devicePen() const;
    void fill(const QPainterPath& path);
    void stroke(const QPainterPath& path);
    void fillBox(const QRectF& logical, const QBrush& brush);
    QImage bitmap(const QRectF& target, QRect source, const unsigned char* dib, std::size_t size,
                  bool keepAlpha = false);
    void drawBitmap(const QRectF& target, const QImage& image, QPainter::CompositionMode mode,
                    double opacity = 1);
    void setClip(const QRegion& next);
    void combineDeviceClip(const QRegion& region, int mode);

    QRectF device_;
    Mapping mapping_;
    QTransform base_;
    std::vector<DcState> saved_;
    std::size_t unsaved_ = 0;
    std::vector<DcObject> objects_;
    std::set<std::size_t> free_;
    double spent_ = 0;
    QRectF drawn_;
};

// Draws a picture of `size` by `play` (false: over budget, no picture). When `onPaper`, the
// raster operations need paper beneath them: the picture is drawn on white and on black paper
// and the paper taken away again, so a mask pair leaves what it leaves on white and the
// background stays transparent.
QImage drawMetafile(QSize size, bool onPaper, const std::function<bool(QPainter*)>& play);

}  // namespace mofu::decode
