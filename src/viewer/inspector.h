#pragma once
// The inspector column: the coordinates under the pointer in pixels or centimetres, the colour
// of that pixel as numbers or bars, and the magnifier. Its rest state is NoPictureMove.

#include <QBasicTimer>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRgb>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

#include "window/context.h"

class QMouseEvent;

namespace mofu {

class LabelCells;

// ---- Pure parts ------------------------------------------------------------------------------

enum class CoordUnit { Pixels, Centimetres };

// The unit kept in the coordinates label's tag: "cm", anything else is pixels.
CoordUnit coordUnitFromTag(const QString& tag);

// Whole centimetres, cut down: 47.4 pixels to the centimetre (47 → 0, 48 → 1).
int pixelsToCentimetres(int pixels);

// "12,34" or "0,1cm": the pointer's place in the picture.
QString pointerText(QPoint pointer, CoordUnit unit);
// "640*480" or "13*10cm": the picture's size.
QString pictureSizeText(QSize size, CoordUnit unit);
// What the coordinates label shows without a picture.
QString noPictureText(CoordUnit unit);
// What the label shows right after the unit changed to `unit`.
QString unitChangedText(CoordUnit unit);

// " r, g, b": each component after its sign blank.
QString colourText(QRgb colour);
QString noColourText();

// A colour bar's exact length (91 pixels for 256 steps) and the whole pixels it is drawn with.
double barLength(int component);
int barWidth(int component);

// A picture's pixel as the picture box shows it: a see-through pixel over the box's background.
QRgb onBackground(const QColor& colour, QRgb background);
QRgb shownPixel(const QImage& image, QPoint at, QRgb background);

// The magnifier stretches the picture's rectangle of W/z by H/z pixels around the pointer
// over a box of W by H, so the pointer's pixel sits in the middle, enlarged z times. Box pixel
// `index` (0 to W - 1) on one axis shows the picture pixel under its centre; this is that
// pixel's coordinate on the same axis, for the pointer at `pointer`.
int magnifiedPixel(int pointer, int index, int boxSize, int zoom);

// ---- The column ------------------------------------------------------------------------------

class Inspector : public QObject {
    Q_OBJECT
public:
    explicit Inspector(MainContext& context, QObject* parent = nullptr);
    ~Inspector() override;

    // Back to the picture's size and empty colour fields.
    void noPictureMove();
    // The pointer moved over the picture without a drag; `event` is in the picture's pixels.
    void pointerMoved(QMouseEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void showPointer(QPoint pointer);
    void holdPointer(QPoint pointer);
    void showHeldPointer();
    CoordUnit unit() const;
    void readTags();
    void setBars(QRgb colour);
    void paintMagnifier(QPoint pointer);
    void coordinatesPressed(QMouseEvent* event);
    void numbersPressed(QMouseEvent* event);
    void barsPressed(QMouseEvent* event);

    MainContext& x_;
    bool magnifierEmpty_ = false;
    QElapsedTimer lastShown_;  // when the column last followed the pointer
    QBasicTimer held_;         // runs while a pointer place waits for the next frame
    QPoint heldAt_;
    std::unique_ptr<QObject> beforeOtherEvents_;  // shows the held place first
    CoordUnit unit_ = CoordUnit::Pixels;
    int zoom_ = 3;
    // The coordinates and the colour numbers change on every move: painted from kept glyphs.
    std::unique_ptr<LabelCells> coordinatesCells_;
    std::unique_ptr<LabelCells> numbersCells_;
};

}  // namespace mofu
