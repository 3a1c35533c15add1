#include "window/outer_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "window/outer_geometry.h"

namespace mofu {

namespace {

// A window manager frames a new window within moments; a frame that has not shown by then (no
// window manager, or one that draws none) is taken to be none.
constexpr int kFrameWaitMs = 3000;
// Once framed, a window manager may still answer an earlier request and put the frame back
// where it first placed it; the bounds are applied again while that may happen.
constexpr int kFrameSettleMs = 1000;
// A window manager that keeps the window elsewhere has the last word.
constexpr int kMostApplications = 6;
constexpr int kPollMs = 50;

QRect availableArea(const QRect& outer) {
    QScreen* screen = QGuiApplication::screenAt(outer.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : outer;
}

// The frame as the platform reports it, or nothing while it is unknown. A negative margin
// belongs to a frame still being built.
QMargins knownFrame(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    if (!handle) return {};
    const QMargins m = handle->frameMargins();
    if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0) return {};
    return m;
}

}  // namespace

OuterPlacement::OuterPlacement(QWidget& window)
    : QObject(&window),
      window_(window),
      // An X11 window manager frames a window after it is mapped, and answers requests late.
      // Other platforms know the frame when the window is made (or keep positions to
      // themselves), and the test platforms resize at once.
      framedLate_(QGuiApplication::platformName() == QLatin1String("xcb")) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &OuterPlacement::settle);
    window_.installEventFilter(this);
}

void OuterPlacement::place(const QRect& outer) {
    wanted_ = keptInside(outer, availableArea(outer));
    pending_ = framedLate_;
    applications_ = 0;
    apply(knownFrame(window_));
    if (window_.isVisible()) poll_.start();
}

void OuterPlacement::setMinimumOuterSize(const QSize& outer) {
    minimumOuter_ = outer;
    applyMinimum(knownFrame(window_));
}

void OuterPlacement::applyMinimum(const QMargins& frame) {
    if (minimumOuter_.isEmpty())
        window_.setMinimumSize(0, 0);
    else
        window_.setMinimumSize(innerSize(minimumOuter_, frame));
}

bool OuterPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (pending_ && watched == &window_) {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::WindowStateChange:
                quiet_.start();
                poll_.start();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                settle();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool OuterPlacement::placedAsBare() const {
    const QRect inner = window_.geometry();
    return inner.topLeft() == wanted_.topLeft() || inner.size() == wanted_.size();
}

void OuterPlacement::settle() {
    if (!pending_) return;
    const Qt::WindowStates state = window_.windowState();
    if (!window_.isVisible() ||
        (state & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
        // The bounds are the normal ones: they wait for the normal state.
        poll_.stop();
        return;
    }
    const QMargins frame = knownFrame(window_);
    const bool settled =
        quiet_.isValid() && quiet_.elapsed() >= (frame.isNull() ? kFrameWaitMs : kFrameSettleMs);
    if (!settled && applications_ < kMostApplications &&
        (frame != applied_ || (!frame.isNull() && placedAsBare()))) {
        apply(frame);
        return;
    }
    if (settled) {
        pending_ = false;
        poll_.stop();
    }
}

void OuterPlacement::apply(const QMargins& frame) {
    applied_ = frame;
    ++applications_;
    quiet_.start();
    applyMinimum(frame);
    // Both always, so that the window keeps them as its own rather than a size of its making.
    window_.resize(innerSize(wanted_.size(), frame));
    window_.move(wanted_.topLeft());  // a window's position is its frame's
}

}  // namespace mofu
