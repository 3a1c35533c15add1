#include "window/first_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace mofu {

namespace {

// Watches the native window: the widget stack paints and flushes the whole frame while it
// handles the first expose, so work queued from here runs after the frame is out.
class ExposeWatch : public QObject {
public:
    ExposeWatch(QWidget* window, std::function<void()> work)
        : QObject(window), window_(window), work_(std::move(work)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && !fired_) {
            auto* native = qobject_cast<QWindow*>(watched);
            if (native && native->isExposed()) {
                fired_ = true;
                watched->removeEventFilter(this);
                QTimer::singleShot(0, window_, [this] {
                    const std::function<void()> work = std::move(work_);
                    deleteLater();
                    work();
                });
            }
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> work_;
    bool fired_ = false;
};

}  // namespace

void afterFirstFrame(QWidget* window, std::function<void()> work) {
    QWindow* native = window->windowHandle();
    if (!native) {
        // Not made yet: nothing to wait for.
        QTimer::singleShot(0, window, std::move(work));
        return;
    }
    native->installEventFilter(new ExposeWatch(window, std::move(work)));
}

}  // namespace mofu
