#pragma once
// Tells when the window system may have changed a top-level window's frame: a window manager
// frames a window after it is shown, and says so only in events that Qt passes on as no
// event of its own (the frame's extents, the reparenting into the frame).

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace mofu {

class FrameWatch : public QAbstractNativeEventFilter {
public:
    // `changed` runs from the event loop, after Qt itself has taken the event in.
    FrameWatch(QWidget& window, std::function<void()> changed);
    ~FrameWatch() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QPointer<QWidget> window_;
    std::function<void()> changed_;
};

}  // namespace mofu
