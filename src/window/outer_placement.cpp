#include "window/outer_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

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
// A window manager that maximises a window may move and resize it just before it reports the
// new state: the normal bounds are taken once the window has been still for a moment.
constexpr int kCaptureMs = 250;

// A Wayland client is not told where the desktop's panels are (its screen's available area is
// the whole screen): a window fitted to the screen leaves room for a panel or two.
constexpr int kPanelRoom = 64;

constexpr Qt::WindowStates kNotNormal =
    Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;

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

bool OuterPlacement::positionsKnown() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

OuterPlacement::OuterPlacement(QWidget& window)
    : QObject(&window),
      window_(window),
      // An X11 window manager frames a window after it is mapped, and answers requests late.
      // Elsewhere the frame is known once the window is shown, or just after, and stays.
      framedLate_(QGuiApplication::platformName() == QLatin1String("xcb")),
      positionsKnown_(positionsKnown()) {
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &OuterPlacement::settle);
    capture_.setSingleShot(true);
    capture_.setInterval(kCaptureMs);
    connect(&capture_, &QTimer::timeout, this, &OuterPlacement::captureNormal);
    window_.installEventFilter(this);
}

void OuterPlacement::place(const QRect& outer, const QSize& least) {
    // Without a position of its own the window is on the screen its compositor chose.
    QScreen* screen = positionsKnown_ ? QGuiApplication::screenAt(outer.center()) : nullptr;
    if (!screen) screen = window_.screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    QRect area = screen ? screen->availableGeometry() : QRect(outer.topLeft(), outer.size());
    if (!positionsKnown_) area.adjust(0, 0, -kPanelRoom, -kPanelRoom);
    wanted_ = fittedInside(outer, area, least);
    normal_ = wanted_;
    capture_.stop();
    pending_ = true;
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

bool OuterPlacement::inNormalState() const {
    return !(window_.windowState() & kNotNormal);
}

QRect OuterPlacement::currentOuter() const {
    const QRect frame = window_.frameGeometry();
    return QRect(positionsKnown_ ? frame.topLeft() : wanted_.topLeft(), frame.size());
}

QRect OuterPlacement::normalOuter() const {
    return inNormalState() ? currentOuter() : normal_;
}

void OuterPlacement::captureNormal() {
    if (window_.isVisible() && inNormalState() && !pending_) normal_ = currentOuter();
}

void OuterPlacement::leavingNormal(const QWindowStateChangeEvent& change) {
    if (change.oldState() & kNotNormal) return;
    // The program asked for the new state: the window still has its normal bounds. When the
    // window manager reports a state it has already set, it may have moved the window for it,
    // and the bounds last taken stand.
    if (window_.isVisible() && !pending_ && !change.spontaneous()) normal_ = currentOuter();
}

bool OuterPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::WindowStateChange:
            if (!inNormalState()) leavingNormal(*static_cast<QWindowStateChangeEvent*>(event));
            [[fallthrough]];
        case QEvent::Show:
            // Bounds seen on the way to another state are not the normal ones.
            capture_.stop();
            if (pending_) {
                quiet_.start();
                poll_.start();
                // A frame known at once is applied before anyone else sizes the window.
                if (!framedLate_) settle();
            } else if (inNormalState()) {
                // Restored: the window manager puts the normal bounds back in a moment.
                capture_.start();
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (pending_)
                settle();
            else if (inNormalState())
                capture_.start();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

bool OuterPlacement::placedAsBare() const {
    const QRect inner = window_.geometry();
    return inner.topLeft() == wanted_.topLeft() || inner.size() == wanted_.size();
}

void OuterPlacement::settle() {
    if (!pending_) return;
    if (!window_.isVisible() || !inNormalState()) {
        // The bounds are the normal ones: they wait for the normal state.
        poll_.stop();
        return;
    }
    const QMargins frame = knownFrame(window_);
    const auto quietFor = [&](int ms) { return quiet_.isValid() && quiet_.elapsed() >= ms; };
    if (!framedLate_) {
        // The frame, once known, stays: applied once it shows, and done.
        if (frame != applied_ && applications_ < kMostApplications) apply(frame);
        if (!frame.isNull() || quietFor(kFrameWaitMs)) finish();
        return;
    }
    const bool settled = quietFor(frame.isNull() ? kFrameWaitMs : kFrameSettleMs);
    if (!settled && applications_ < kMostApplications &&
        (frame != applied_ || (!frame.isNull() && placedAsBare()))) {
        apply(frame);
        return;
    }
    if (settled) finish();
}

void OuterPlacement::finish() {
    pending_ = false;
    poll_.stop();
    captureNormal();
}

void OuterPlacement::apply(const QMargins& frame) {
    applied_ = frame;
    ++applications_;
    quiet_.start();
    applyMinimum(frame);
    // Both always, so that the window keeps them as its own rather than a size of its making.
    window_.resize(innerSize(wanted_.size(), frame));
    // A window's position is its frame's.
    if (positionsKnown_) window_.move(wanted_.topLeft());
}

}  // namespace mofu
