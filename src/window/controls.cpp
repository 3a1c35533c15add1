/*
 * Helpers and small widgets for form-style controls. A tag lives in the dynamic property "tag",
 * and an array element is named "Name(index)". showOverLockedOwner and closeOverLockedOwner work
 * as a pair on the same window: the first stores the owner's focused widget in the window's
 * "ownerFocus" property and disables the owner, and the second re-enables the owner and hands the
 * focus back. PictureBox paints from a canvas image that only ever grows; after setTiles it paints
 * a tile brush instead, until canvas() merges the tiles into the canvas. ImageBox caches a shrunk
 * copy of its picture per size, and ClickLabel, Shape and PicButton adjust painting, text signals
 * and accessible names.
 */
#include "window/controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QVariant>

#include <algorithm>
#include <utility>

#include "window/shrink.h"

namespace mofu {

// An object without a "tag" property yields an invalid QVariant, whose toString() is an empty
// string.
QString tagOf(const QObject* control) {
    return control->property("tag").toString();
}

void setTag(QObject* control, const QString& tag) {
    control->setProperty("tag", tag);
}

QString arrayName(const QString& name, int index) {
    return QStringLiteral("%1(%2)").arg(name).arg(index);
}

// The focused widget is kept through a QPointer, so a widget deleted before closeOverLockedOwner
// reads back as null there.
void showOverLockedOwner(QWidget& window, QWidget& owner) {
    // Locking the owner takes the keyboard from its controls; it goes back where it was.
    window.setProperty("ownerFocus", QVariant::fromValue(QPointer<QWidget>(owner.focusWidget())));
    owner.setEnabled(false);
    // The window is a child of its owner: it must stay usable while the owner is locked.
    window.setEnabled(true);
    // The window's own centre is moved onto the centre of the primary screen's available area;
    // with no primary screen the window keeps its position.
    if (const QScreen* screen = QApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    // Show, raise and activate in this order, so the window ends up visible, on top and holding
    // the keyboard.
    window.show();
    window.raise();
    window.activateWindow();
}

void closeOverLockedOwner(QWidget& window, QWidget& owner) {
    window.hide();
    owner.setEnabled(true);
    owner.show();
    // Reads back the pointer stored by showOverLockedOwner; if that never ran, the property is
    // empty and the pointer is null.
    const auto focus = window.property("ownerFocus").value<QPointer<QWidget>>();
    // The focus goes back only to a widget that still exists, is enabled and still sits in the
    // owner's window; otherwise no widget is given the focus here.
    if (focus && focus->isEnabled() && focus->window() == &owner) {
        owner.activateWindow();
        focus->setFocus(Qt::OtherFocusReason);
    }
}

// ---- PictureBox --------------------------------------------------------------------------

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // paintEvent fills every pixel it is asked for, background_ included, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Enlarges the canvas to at least `size` and never shrinks it, so drawing survives a shrink and
// regrow; a 100×50 canvas asked for 80×120 becomes 100×120, with the old pixels at the top left
// and background below.
void PictureBox::growCanvas(const QSize& size) {
    if (!tile_.isNull()) return;  // tiles are drawn as they are painted, at any size
    if (canvas_.width() >= size.width() && canvas_.height() >= size.height()) return;
    // expandedTo(1, 1) keeps a zero-sized widget from producing a null image.
    QImage grown(size.expandedTo(canvas_.size()).expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    grown.fill(background_);
    if (!canvas_.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, canvas_);
    }
    canvas_ = grown;
}

void PictureBox::setTiles(const QImage& tile, int count) {
    // A viewport's worth of tiles would cost as much memory as the viewport, all of it touched
    // before the first frame.
    tile_ = tile;
    // A null tile means no tiles: count stays 0, so the tiled area in paintEvent is empty.
    tileCount_ = tile.isNull() ? 0 : count;
    // Whatever was drawn is dropped; the tiles show until takeTilesIntoCanvas rebuilds the canvas
    // from them.
    canvas_ = QImage();
    update();
}

void PictureBox::takeTilesIntoCanvas() {
    if (tile_.isNull()) return;
    // tile_ must be cleared before growCanvas, which returns at once while tiles are set.
    const QImage tile = std::exchange(tile_, QImage());
    growCanvas(size());
    QPainter p(&canvas_);
    // Copies land in a grid from (0, 0): a 16×16 tile with count 3 covers 48×48, and copies past
    // the canvas edge are clipped.
    for (int i = 0; i < tileCount_; ++i)
        for (int k = 0; k < tileCount_; ++k)
            p.drawImage(tile.width() * i, tile.height() * k, tile);
}

void PictureBox::setPicture(const QImage& picture) {
    tile_ = QImage();
    picture_ = picture;
    // With autoSize the box is about to take the picture's size, so that size is the target rather
    // than the current one.
    const QSize target = autoSize_ ? picture.size() : size();
    if (!picture.isNull() && picture.width() >= target.width() &&
        picture.height() >= target.height()) {
        // The canvas shares the picture's pixels: a large photograph is held once.
        canvas_ = picture;
    } else {
        // The canvas covers both the box and the picture: a 50×50 picture in a 200×100 box gives a
        // 200×100 canvas with the picture at the top left on background_.
        canvas_ =
            QImage(target.expandedTo(picture.size()).expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        canvas_.fill(background_);
        if (!picture.isNull()) {
            QPainter p(&canvas_);
            p.drawImage(0, 0, picture);
        }
    }
    // The canvas is set first, so when resizeEvent runs, growCanvas finds it already large enough.
    if (autoSize_) resize(picture.size());
    update();
}

void PictureBox::clearPicture() {
    tile_ = QImage();
    picture_ = QImage();
    // Remade at the current size, which drops any larger canvas kept from before.
    canvas_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    canvas_.fill(background_);
    update();
}

void PictureBox::setBackground(const QColor& color) {
    background_ = color;
    update();
}

void PictureBox::setBorder(bool on) {
    border_ = on;
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect r = event->rect();
    // An opaque canvas covers the background wherever it reaches.
    const QRect tiled(0, 0, tile_.width() * tileCount_, tile_.height() * tileCount_);
    if (!tile_.isNull()) {
        // Only the part of the dirty rectangle beyond the tile grid gets background_; the brush
        // repeats tile_ from the widget's origin, in line with the grid.
        if (!tiled.contains(r)) p.fillRect(r, background_);
        p.fillRect(r & tiled, QBrush(tile_));
    } else {
        // The background goes first where the canvas can show through (an alpha channel, as from a
        // picture shared as is) or does not reach the whole dirty rectangle.
        if (canvas_.hasAlphaChannel() || !canvas_.rect().contains(r)) p.fillRect(r, background_);
        // The same rectangle of the canvas is drawn at the same place, so canvas pixel (x, y)
        // shows at widget pixel (x, y).
        if (!canvas_.isNull()) p.drawImage(r.topLeft(), canvas_, r);
    }
    // A change of the canvas alone repaints inside the border, which then needs no drawing.
    if (border_ && !inside().contains(r)) {
        // A one-pixel outline on the widget's edge, in the palette's Mid colour: the pixels that
        // inside() leaves out.
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    // Grows before the base handler runs; the canvas never shrinks with the widget.
    growCanvas(event->size());
    QWidget::resizeEvent(event);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    // The mouse handlers only pass the event on as signals and do no handling of their own.
    emit mousePressed(event);
}
void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(event);
}
void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(event);
}
void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    emit doubleClicked(event);
}

// ---- ImageBox ----------------------------------------------------------------------------

ImageBox::ImageBox(QWidget* parent) : QWidget(parent) {}

void ImageBox::setPicture(const QImage& picture) {
    picture_ = picture;
    // Dropping the cached copy makes the next paint shrink the new picture.
    scaled_ = QImage();
    update();
}

void ImageBox::setBorder(bool on) {
    border_ = on;
    update();
}

void ImageBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // With a border the picture fits inside the one-pixel frame: a 100×60 box leaves 98×58.
    const QRect inner = border_ ? rect().adjusted(1, 1, -1, -1) : rect();
    if (!picture_.isNull() && !inner.isEmpty()) {
        // The copy is rebuilt only when the inner size differs, so repaints at an unchanged size
        // reuse it.
        if (scaled_.size() != inner.size()) scaled_ = shrunkToFit(picture_, inner.size());
        p.drawImage(inner.topLeft(), scaled_);
    }
    if (border_) {
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void ImageBox::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event);
}

// ---- Shape -------------------------------------------------------------------------------

Shape::Shape(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through the shape to the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::setBorderColor(const QColor& color) {
    border_ = color;
    update();
}

void Shape::setFillColor(const QColor& color) {
    fill_ = color;
    update();
}

void Shape::setRounded(bool on) {
    rounded_ = on;
    update();
}

void Shape::setBorderWidth(int width) {
    borderWidth_ = width;
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, rounded_);
    const qreal half = borderWidth_ / 2.0;
    // A pen is centred on the path, so the rectangle is inset by half the width: with width 4 it
    // is inset by 2, keeping the whole stroke inside the widget.
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    // A zero width or an invalid colour draws no outline; an invalid fill leaves the inside
    // transparent.
    p.setPen(borderWidth_ > 0 && border_.isValid() ? QPen(border_, borderWidth_) : QPen(Qt::NoPen));
    p.setBrush(fill_.isValid() ? QBrush(fill_) : QBrush(Qt::NoBrush));
    // Rounded corners use a 10-pixel radius, and antialiasing is turned on only for them.
    if (rounded_)
        p.drawRoundedRect(r, 10, 10);
    else
        p.drawRect(r);
}

// ---- ClickLabel --------------------------------------------------------------------------

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {
    // Mouse tracking makes mouseMoved fire without a button held.
    setMouseTracking(true);
}

void ClickLabel::setText(const QString& text) {
    // Setting the same text changes nothing and emits nothing.
    if (text == QLabel::text()) return;
    QLabel::setText(text);
    emit textChanged(text);
}

void ClickLabel::paintEvent(QPaintEvent* event) {
    if (!elidedLines_) return QLabel::paintEvent(event);
    // The text area is the contents rectangle less the margin on each side.
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QFontMetrics metrics(font());
    QStringList lines = text().split(u'\n');
    // A "\r\n" line end leaves a "\r" that would be measured and drawn, so it is cut off.
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    const bool cut = std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
        return metrics.horizontalAdvance(line) > area.width();
    });
    // When every line fits, QLabel paints as usual, with its own alignment and wrapping.
    if (!cut) return QLabel::paintEvent(event);

    QPainter p(this);
    drawFrame(&p);  // the background and frame of the style sheet
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    int y = area.top();
    for (const QString& line : lines) {
        // Each line gets its own row one font height tall, stepping by lineSpacing; only the
        // horizontal part of the alignment is kept, so the text always starts at the top.
        p.drawText(QRect(area.left(), y, area.width(), metrics.height()),
                   int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine,
                   metrics.elidedText(line, Qt::ElideRight, area.width()));
        y += metrics.lineSpacing();
    }
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event);
}
void ClickLabel::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(event);
}
void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    emit doubleClicked(event);
}

// ---- PicButton ---------------------------------------------------------------------------

PicButton::PicButton(QWidget* parent) : QToolButton(parent) {
    // NoFocus keeps a click from taking the keyboard from other controls.
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void PicButton::setSpokenName(const QString& name) {
    spokenName_ = name;
    nameForAssistiveTechnology();
}

void PicButton::nameForAssistiveTechnology() {
    // An icon says nothing to a screen reader: the button is named by its tip, or by what it
    // is where the tip holds a setting (a path, "No" while unset).
    if (spokenName_.isEmpty()) {
        setAccessibleName(toolTip());
        return;
    }
    setAccessibleName(spokenName_);
    setAccessibleDescription(toolTip() == QLatin1String("No") ? QString() : toolTip());
}

bool PicButton::event(QEvent* event) {
    // A changed tip renames the button before the base handler runs.
    if (event->type() == QEvent::ToolTipChange) nameForAssistiveTechnology();
    return QToolButton::event(event);
}

void PicButton::mousePressEvent(QMouseEvent* event) {
    // A right press emits rightPressed and stops there, so the button neither goes down nor
    // clicks.
    if (event->button() == Qt::RightButton) {
        emit rightPressed();
        return;
    }
    QToolButton::mousePressEvent(event);
}

}  // namespace mofu
