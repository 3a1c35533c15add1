#pragma once
// Small widgets that stand in for the classic form controls: a picture box with a persistent
// image, a stretching image box, a frame shape, and buttons and labels that carry a tag.

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

namespace mofu {

// A text or number kept with a control, read and written by the features that own it.
QString tagOf(const QObject* control);
void setTag(QObject* control, const QString& tag);

// The object name of a control-array element: "Command24(0)".
QString arrayName(const QString& name, int index);

// Shows a window of the program centred on the screen and locks its owner meanwhile, so the
// window behaves as a modal one without a nested event loop; closing unlocks the owner.
void showOverLockedOwner(QWidget& window, QWidget& owner);
void closeOverLockedOwner(QWidget& window, QWidget& owner);

// A picture box: a persistent image that stays until drawn over, on a background colour.
// With `autoSize` it takes the size of the picture it is given.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The persistent image; draw on it, then call update() for the changed rectangle.
    QImage& canvas() {
        takeTilesIntoCanvas();
        growCanvas(size());  // resize events reach a hidden widget only when it is shown
        return canvas_;
    }
    const QImage& canvas() const { return canvas_; }

    // The picture held (a null image when none). Setting one paints it at (0, 0).
    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture);
    void clearPicture();  // no picture, the canvas emptied to the background

    // Covers the box from its corner with `count` × `count` copies of `tile`, drawn as it is
    // painted rather than kept in a canvas; the tiles stay until a picture is set, or until the
    // canvas is asked for, which then holds them.
    void setTiles(const QImage& tile, int count);

    void setBackground(const QColor& color);
    QColor background() const { return background_; }
    void setAutoSize(bool on) { autoSize_ = on; }
    void setBorder(bool on);
    // Where the canvas shows: the whole box, or the part inside its border.
    QRect inside() const { return border_ ? rect().adjusted(1, 1, -1, -1) : rect(); }

signals:
    void mousePressed(QMouseEvent* event);
    void mouseReleased(QMouseEvent* event);
    void mouseMoved(QMouseEvent* event);
    void doubleClicked(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void growCanvas(const QSize& size);

    void takeTilesIntoCanvas();

    QImage canvas_;
    QImage picture_;
    QImage tile_;  // with tileCount_, what the box shows in place of a canvas
    int tileCount_ = 0;
    QColor background_{Qt::white};
    bool autoSize_ = false;
    bool border_ = false;
};

// An image box: shows its picture stretched to its own size (or not at all).
class ImageBox : public QWidget {
    Q_OBJECT
public:
    explicit ImageBox(QWidget* parent = nullptr);
    const QImage& picture() const { return picture_; }
    void setPicture(const QImage& picture);
    void setBorder(bool on);

signals:
    void mousePressed(QMouseEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    QImage scaled_;  // cached for the present size
    bool border_ = false;
};

// A shape: a rectangle outline (optionally rounded) or a filled bar.
class Shape : public QWidget {
    Q_OBJECT
public:
    explicit Shape(QWidget* parent = nullptr);
    void setBorderColor(const QColor& color);
    void setFillColor(const QColor& color);  // invalid colour: transparent inside
    void setRounded(bool on);
    void setBorderWidth(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor border_{Qt::black};
    QColor fill_;
    bool rounded_ = false;
    int borderWidth_ = 1;
};

// A label that reports mouse presses and moves with their buttons and modifiers.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent = nullptr);

signals:
    void mousePressed(QMouseEvent* event);
    void mouseMoved(QMouseEvent* event);
    void doubleClicked(QMouseEvent* event);
    void textChanged(const QString& text);

public:
    void setText(const QString& text);  // hides QLabel::setText to raise textChanged

    // A line too wide for the label is drawn cut with "…", so that nobody takes the cut for the
    // whole. The text itself stays whole.
    void setElidedLines(bool on) { elidedLines_ = on; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool elidedLines_ = false;
};

// A picture button of the toolbar; reports right presses separately for the help texts.
class PicButton : public QToolButton {
    Q_OBJECT
public:
    explicit PicButton(QWidget* parent = nullptr);

    // The name assistive technology gives a button whose tip holds a setting; the tip then
    // describes it. Without one the tip is the name.
    void setSpokenName(const QString& name);

signals:
    void rightPressed();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void nameForAssistiveTechnology();

    QString spokenName_;
};

}  // namespace mofu
