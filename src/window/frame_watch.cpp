/*
 * Watches the application's raw X events for changes that may move or reframe one top-level window
 * and then runs a callback. The constructor installs the watch as a native event filter for the
 * whole application and the destructor removes it, if the application still exists. Property,
 * reparent and configure notifications about the window's own native handle make the filter queue
 * `changed` on the event loop. No event is ever consumed, and without the XCB headers the filter
 * does nothing.
 */
#include "window/frame_watch.h"

#include <QCoreApplication>
#include <QTimer>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
// Without the XCB headers this stays undefined and the filter only returns false.
#define MOFU_HAVE_XCB_EVENTS 1
#endif

namespace mofu {

FrameWatch::FrameWatch(QWidget& window, std::function<void()> changed)
    : window_(&window), changed_(std::move(changed)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

FrameWatch::~FrameWatch() {
    // The application object may already be gone when the watch is destroyed.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FrameWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#ifdef MOFU_HAVE_XCB_EVENTS
    // `window_` turns null once the widget is deleted, and the created check keeps winId() below
    // from making a native window just to compare it.
    if (eventType != "xcb_generic_event_t" || !window_ ||
        !window_->testAttribute(Qt::WA_WState_Created))
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    xcb_window_t subject = XCB_NONE;
    // The top bit of the type marks events sent by another client; masking it lets those count
    // too.
    switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY:
            subject = reinterpret_cast<const xcb_property_notify_event_t*>(event)->window;
            break;
        case XCB_REPARENT_NOTIFY:
            subject = reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window;
            break;
        case XCB_CONFIGURE_NOTIFY:
            subject = reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window;
            break;
        default:
            return false;
    }
    // Events about any other window, the frame's own included, are passed over.
    if (subject != xcb_window_t(window_->winId())) return false;
    // Qt reads the frame again once it has handled the event itself.
    QTimer::singleShot(0, window_, [this] {
        if (changed_) changed_();
    });
#else
    (void)eventType;
    (void)message;
#endif
    // Returning false leaves every event for Qt to handle as usual.
    return false;
}

}  // namespace mofu
