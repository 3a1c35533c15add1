#pragma once
// A top-level window placed and bounded by its outer size, frame and caption included, as the
// settings and the layout count it. Until the frame is known (an X11 window manager frames a
// window after it is mapped; client-side decorations appear when the window is shown) the
// bounds go to the bare window first and again once the frame is known, so that the frame ends
// up where and as large as it was asked to be.

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QTimer>

class QWidget;
class QWindowStateChangeEvent;

namespace mofu {

class OuterPlacement : public QObject {
public:
    explicit OuterPlacement(QWidget& window);

    // Whether the platform tells and takes a window's position on the screen. A Wayland
    // client has no global position: its compositor places it.
    static bool positionsKnown();

    // Places the window's frame at `outer`, made no larger than the available area of its
    // screen (never smaller than `least`) and kept inside it. A maximised window gets these as
    // its normal bounds when it is restored. Where positions are not known, only the size is
    // applied.
    void place(const QRect& outer, const QSize& least);

    // The smallest outer size the window may take; an empty size sets none.
    void setMinimumOuterSize(const QSize& outer);

    // Whether the bounds still wait for the frame.
    bool settling() const { return pending_; }

    // The outer bounds the window has, or had when it was last in the normal state: those it
    // returns to when a maximised or minimised window is restored.
    QRect normalOuter() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void settle();
    void finish();
    void apply(const QMargins& frame);
    void applyMinimum(const QMargins& frame);
    void captureNormal();
    void leavingNormal(const QWindowStateChangeEvent& change);
    QRect currentOuter() const;
    bool inNormalState() const;
    // A window manager that answers the first request late gives the bare window the bounds
    // meant for its frame.
    bool placedAsBare() const;

    QWidget& window_;
    const bool framedLate_;
    const bool positionsKnown_;
    QRect wanted_;
    QRect normal_;
    QSize minimumOuter_;
    QMargins applied_;
    bool pending_ = false;
    int applications_ = 0;
    QTimer poll_;
    QTimer capture_;
    QElapsedTimer quiet_;  // since the bounds were last applied
};

}  // namespace mofu
