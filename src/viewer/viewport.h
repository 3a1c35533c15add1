#pragma once
// The viewport and the picture in it: zoom buttons, dragging the picture with the hand
// pointers, putting back a picture dragged out of sight, the full-view triggers by
// double-click, and the arrow keys that return to the file list.

#include <QCursor>
#include <QObject>
#include <QPoint>
#include <QSize>

#include "window/context.h"

class QMouseEvent;

namespace mofu {

class Inspector;

// ---- Pure parts ------------------------------------------------------------------------------

constexpr int MinZoom = 1;
constexpr int MaxZoom = 5;

// The zoom label's text: "×3".
QString zoomText(int zoom);

struct Placement {
    QPoint position;
    bool putBack = false;  // an edge was out and went back to 0 from elsewhere
};

// After a drag: an edge that keeps 10 pixels or fewer of the picture inside the viewport (or
// lies 10 pixels or fewer from the far side) goes back to 0; the other edge keeps its value.
Placement placementAfterDrag(QPoint position, QSize picture, QSize viewport);

// ---- The viewport ----------------------------------------------------------------------------

class Viewport : public QObject {
    Q_OBJECT
public:
    Viewport(MainContext& context, Inspector& inspector, QObject* parent = nullptr);

    bool dragging() const { return dragging_; }
    int zoom() const;

    // The mascot's line when a picture was put back.
    static QString putBackLine();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void zoomBy(int step);
    void picturePressed(QMouseEvent* event);
    void pictureMoved(QMouseEvent* event);
    void pictureReleased(QMouseEvent* event);
    void viewportMoved(QMouseEvent* event);
    void openFullView();
    bool gameRunning() const;

    MainContext& x_;
    Inspector& inspector_;
    QCursor openHand_;
    QCursor closedHand_;
    bool dragging_ = false;
    QPoint drag_;  // the grab point in the picture's own pixels
};

}  // namespace mofu
