#pragma once
// The main window's bounds as the settings file keeps them, for the tests on real desktops:
// written before a start, read back after the exit's "はい"; and the patient waits of a loaded
// machine.

#include <QGuiApplication>
#include <QLabel>
#include <QRect>
#include <QScreen>
#include <QtTest>

#include "app_fixture.h"
#include "platform/profile.h"
#include "settings/settings.h"
#include "window/controls.h"
#include "window/form1.h"
#include "window/outer_placement.h"

namespace mofu {

// Every wait on a real desktop is for a condition; this only bounds a wait that would never end.
inline constexpr int kWait = 60000;

// Twips of the outer frame, and the state.
struct StoredBounds {
    double left = 0, top = 0, width = 0, height = 0;
    int state = 0;
    QRect pixels() const {
        return QRect(int(left / 15), int(top / 15), int(width / 15), int(height / 15));
    }
    bool operator==(const StoredBounds&) const = default;
};

// A settings file with every default but these bounds.
inline void writeSettings(const AppFixture& f, const StoredBounds& b) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const ScreenTwips twips{screen.width() * 15.0, screen.height() * 15.0};
    const SettingsValues defaults =
        loadSettings(ProfileReader(), twips, [](const QString&) { return false; }, {});
    LiveSettings live = liveSettingsFrom(defaults);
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

// Answers the exit question "はい": the settings are saved and the windows close.
inline void exitWithYes(AppFixture& f) {
    f.app().askExit();
    QTest::mouseClick(f.find<QLabel>(arrayName("Label2", 0)), Qt::LeftButton);
}

// Starts the program with `stored`, waits until the window is `shown` and its bounds settled.
template <typename Shown>
void startPlaced(AppFixture& f, const StoredBounds& stored, Shown shown) {
    writeSettings(f, stored);
    f.start();
    QTRY_VERIFY_WITH_TIMEOUT(shown(f.form()), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!f.form().outerPlacement().settling(), kWait);
}

// Answers "はい" once the mascot has spoken, waits for the windows to close and reads the file.
inline StoredBounds exitAndRead(AppFixture& f) {
    f.finishTyping();
    exitWithYes(f);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!f.form().isVisible(), kWait); }();
    return readSettings(f);
}

}  // namespace mofu
