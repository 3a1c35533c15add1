#pragma once
// What the tests on a real X server share: whether a window manager runs, the patient waits of
// a loaded machine, the stored window bounds, and the frame of a shown window.

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QtTest>

#include "app_fixture.h"
#include "platform/profile.h"
#include "settings/settings.h"
#include "window/controls.h"
#include "window/form1.h"

namespace mofu::x11 {

// Every wait is for a condition; this only bounds a wait that would never end.
inline constexpr int kWait = 60000;

// Set by on_xvfb.sh: "none" or the window manager's name.
inline bool underWindowManager() {
    return qEnvironmentVariable("MOFU_X11_WM", "none") != QLatin1String("none");
}

inline QRect screenGeometry() {
    return QGuiApplication::primaryScreen()->geometry();
}

// The window's bounds as the settings file keeps them: twips of the outer frame, and the state.
struct StoredBounds {
    double left = 0, top = 0, width = 0, height = 0;
    int state = 0;
    QRect pixels() const {
        return QRect(int(left / 15), int(top / 15), int(width / 15), int(height / 15));
    }
    bool operator==(const StoredBounds&) const = default;
};

inline void writeSettings(const AppFixture& f, const StoredBounds& b) {
    const QSize screen = screenGeometry().size();
    const ScreenTwips twips{screen.width() * 15.0, screen.height() * 15.0};
    const SettingsValues defaults =
        loadSettings(ProfileReader(), twips, [](const QString&) { return false; }, {});
    LiveSettings live = liveSettingsFrom(defaults, twips);
    live.left = b.left;
    live.top = b.top;
    live.width = b.width;
    live.height = b.height;
    live.windowState = b.state;
    QVERIFY(saveSettingsFile(f.path("Mofu.ini"), live).ok());
}

inline StoredBounds readSettings(const AppFixture& f) {
    const ProfileReader ini = ProfileReader::fromFile(f.path("Mofu.ini"));
    return {ini.value("Size", "Left").toDouble(), ini.value("Size", "Top").toDouble(),
            ini.value("Size", "Width").toDouble(), ini.value("Size", "Height").toDouble(),
            ini.value("Size", "State").toInt()};
}

inline QString describe(const StoredBounds& b) {
    return QStringLiteral("Left %1 Top %2 Width %3 Height %4 State %5")
        .arg(b.left)
        .arg(b.top)
        .arg(b.width)
        .arg(b.height)
        .arg(b.state);
}

inline char* toString(const StoredBounds& b) {
    return QTest::toString(describe(b));
}

// The main window is on the screen and, under a window manager, framed.
inline bool framed(Form1& form) {
    if (!form.isVisible() || !form.windowHandle() || !form.windowHandle()->isExposed())
        return false;
    return !underWindowManager() || !form.windowHandle()->frameMargins().isNull();
}

// Answers the exit question "はい": the settings are saved and the windows close.
inline void exitWithYes(AppFixture& f) {
    f.app().askExit();
    QTest::mouseClick(f.find<QLabel>(arrayName("Label2", 0)), Qt::LeftButton);
}

}  // namespace mofu::x11
