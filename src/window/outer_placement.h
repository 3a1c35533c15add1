#pragma once
// A top-level window placed and bounded by its outer size, frame and caption included, as the
// settings and the layout count it. Until a window manager has framed the window its frame is
// unknown: the bounds go to the bare window first and again once the frame is known, so that
// the frame ends up where and as large as it was asked to be.

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QTimer>

class QWidget;

namespace mofu {

class OuterPlacement : public QObject {
public:
    explicit OuterPlacement(QWidget& window);

    // Places the window's frame at `outer`, moved inside the available area of its screen as
    // far as it fits. A maximised window gets these as its normal bounds when it is restored.
    void place(const QRect& outer);

    // The smallest outer size the window may take; an empty size sets none.
    void setMinimumOuterSize(const QSize& outer);

    // Whether the bounds still wait for the window manager's frame.
    bool settling() const { return pending_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void settle();
    void apply(const QMargins& frame);
    void applyMinimum(const QMargins& frame);
    // A window manager that answers the first request late gives the bare window the bounds
    // meant for its frame.
    bool placedAsBare() const;

    QWidget& window_;
    const bool framedLate_;
    QRect wanted_;
    QSize minimumOuter_;
    QMargins applied_;
    bool pending_ = false;
    int applications_ = 0;
    QTimer poll_;
    QElapsedTimer quiet_;  // since the bounds were last applied
};

}  // namespace mofu
