#pragma once
// Paints a window at most once per display frame while the pointer moves over it.
//
// Qt paints a window's changed controls as soon as its event loop is idle. Pointer moves come
// far more often than the screen shows frames (a mouse reports up to 1000 a second), and every
// move changes the inspector's labels and magnifier; unpaced, each move would paint and send
// the window's changed pixels to the display on its own. The pacer holds the window's paint
// request back until a frame has passed since its last paint: the controls change at once, only
// their pixels wait for the next frame. Without pointer moves nothing is held back.

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace mofu {

// The time between two frames of the screen that shows `window`, in whole milliseconds.
int frameInterval(const QWidget& window);

class FramePacer : public QObject {
public:
    explicit FramePacer(QWidget& window, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void paintNow();

    QWidget& window_;
    QPointer<QWindow> handle_;  // where the window's pointer moves arrive first
    QElapsedTimer lastPaint_;   // the last paint request let through
    QElapsedTimer lastMove_;
    QBasicTimer held_;
    bool sending_ = false;
};

}  // namespace mofu
