#pragma once
// What the tests on a real X server share: whether a window manager runs and the frame of a
// shown window (the stored bounds and the waits are in stored_bounds.h).

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QtTest>

#include "app_fixture.h"
#include "stored_bounds.h"
#include "window/form1.h"

namespace mofu::x11 {

// Set by on_xvfb.sh: "none" or the window manager's name.
inline bool underWindowManager() {
    return qEnvironmentVariable("MOFU_X11_WM", "none") != QLatin1String("none");
}

inline QRect screenGeometry() {
    return QGuiApplication::primaryScreen()->geometry();
}

// The main window is on the screen and, under a window manager, framed.
inline bool framed(Form1& form) {
    if (!form.isVisible() || !form.windowHandle() || !form.windowHandle()->isExposed())
        return false;
    return !underWindowManager() || !form.windowHandle()->frameMargins().isNull();
}

// Starts the program with `stored`, waits until the frame is where it will stay.
inline void startFramed(AppFixture& f, const StoredBounds& stored) {
    startPlaced(f, stored, framed);
}

}  // namespace mofu::x11
