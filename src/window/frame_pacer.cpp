#include "window/frame_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

namespace mofu {

namespace {

// A request held back waits for the next frame only while the pointer is moving; a move that is
// this old no longer counts.
constexpr int MovingMs = 100;

}  // namespace

int frameInterval(const QWidget& window) {
    const QScreen* screen = window.screen();
    const qreal rate = screen ? screen->refreshRate() : 60.0;
    return rate >= 30.0 && rate <= 240.0 ? int(1000.0 / rate) : 16;
}

FramePacer::FramePacer(QWidget& window, QObject* parent) : QObject(parent), window_(window) {
    window_.installEventFilter(this);
}

bool FramePacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == handle_) {
        if (event->type() == QEvent::MouseMove) lastMove_.start();
        return false;
    }
    if (watched != &window_ || event->type() != QEvent::UpdateRequest || sending_)
        return QObject::eventFilter(watched, event);
    // The window's native side exists only once it is shown; its moves are watched from then.
    if (!handle_ && window_.windowHandle()) {
        handle_ = window_.windowHandle();
        handle_->installEventFilter(this);
    }
    if (held_.isActive()) return true;  // the paint already waits for its frame
    const int frame = frameInterval(window_);
    const bool moving = lastMove_.isValid() && !lastMove_.hasExpired(MovingMs);
    if (moving && lastPaint_.isValid() && !lastPaint_.hasExpired(frame)) {
        held_.start(int(frame - lastPaint_.elapsed()), Qt::PreciseTimer, this);
        return true;
    }
    lastPaint_.start();
    return false;
}

void FramePacer::timerEvent(QTimerEvent* event) {
    if (event->timerId() != held_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    held_.stop();
    paintNow();
}

void FramePacer::paintNow() {
    // Qt posts no further request while one it posted is unanswered: the changes made since
    // are painted by this one.
    lastPaint_.start();
    sending_ = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&window_, &request);
    sending_ = false;
}

}  // namespace mofu
