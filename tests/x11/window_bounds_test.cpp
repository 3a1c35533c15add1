// The main window's stored bounds on a real X server: they are the outer bounds both ways, so
// start and exit leave them as they were, a maximised exit restores the stored normal size, and
// the first layout already measures the real outer size.

#include <QLineEdit>
#include <QtTest>

#include "x11_support.h"

using namespace mofu;
using namespace mofu::x11;

namespace {

// 640 x 480 at (100, 80), well inside a 1024 x 768 screen and above the smallest size.
const StoredBounds kStored{1500, 1200, 9600, 7200, 0};

// Starts the program and waits until its window is shown and framed.
void startShown(AppFixture& f) {
    f.start();
    QTRY_VERIFY_WITH_TIMEOUT(framed(f.form()), kWait);
}

}  // namespace

class WindowBoundsTest : public QObject {
    Q_OBJECT

private slots:
    void tenStartsAndExitsKeepTheStoredBounds() {
        AppFixture f;
        writeSettings(f, kStored);
        for (int run = 1; run <= 10; ++run) {
            startShown(f);
            QTRY_COMPARE_WITH_TIMEOUT(f.form().outerGeometry(), kStored.pixels(), kWait);
            exitWithYes(f);
            QTRY_VERIFY_WITH_TIMEOUT(!f.form().isVisible(), kWait);
            const StoredBounds saved = readSettings(f);
            if (!(saved == kStored)) qInfo("after run %d", run);
            QCOMPARE(saved, kStored);
        }
    }

    void firstLayoutMeasuresTheOuterSize() {
        AppFixture f;
        writeSettings(f, kStored);
        f.start();
        // Where the first layout put the controls, before any window manager had a say.
        const QRect exit = f.find("Command10")->geometry();
        const QRect path = f.find("Text1")->geometry();
        const QRect viewport = f.find("Picture5")->geometry();

        QTRY_VERIFY_WITH_TIMEOUT(framed(f.form()), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(f.form().outerGeometry(), kStored.pixels(), kWait);
        const int w = kStored.pixels().width();
        const int h = kStored.pixels().height();
        QCOMPARE(exit, QRect(w - 50, 5, 31, 21));
        QCOMPARE(path, QRect(301, h - 56, w - 318, 21));
        QCOMPARE(viewport, QRect(170, 30, w - 288, h - 185));
        // Nothing moved once the frame came: no band below the controls, no jump.
        QCOMPARE(f.find("Command10")->geometry(), exit);
        QCOMPARE(f.find("Text1")->geometry(), path);
        QCOMPARE(f.find("Picture5")->geometry(), viewport);
    }

    void maximisedExitRestoresTheStoredNormalSize() {
        AppFixture f;
        writeSettings(f, kStored);
        startShown(f);
        f.form().setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY_WITH_TIMEOUT(f.form().isMaximized(), kWait);
        if (underWindowManager())
            QTRY_COMPARE_WITH_TIMEOUT(f.form().outerGeometry(), f.form().availableArea(), kWait);
        exitWithYes(f);
        QTRY_VERIFY_WITH_TIMEOUT(!f.form().isVisible(), kWait);
        const StoredBounds saved = readSettings(f);
        QCOMPARE(saved.state, 2);

        // The next start opens maximised; its normal bounds are the stored ones, held at the
        // smallest size (the stored default is smaller).
        startShown(f);
        QTRY_VERIFY_WITH_TIMEOUT(f.form().isMaximized(), kWait);
        if (underWindowManager())
            QTRY_COMPARE_WITH_TIMEOUT(f.form().outerGeometry(), f.form().availableArea(), kWait);
        f.form().setWindowState(Qt::WindowNoState);
        const QRect stored = saved.pixels();
        const QRect normal(stored.topLeft(), stored.size().expandedTo(QSize(609, 446)));
        QTRY_COMPARE_WITH_TIMEOUT(f.form().outerGeometry(), normal, kWait);

        // And that size survives the next exit and start.
        exitWithYes(f);
        QTRY_VERIFY_WITH_TIMEOUT(!f.form().isVisible(), kWait);
        const StoredBounds again = readSettings(f);
        QCOMPARE(again.state, 0);
        QCOMPARE(again.pixels(), normal);
        startShown(f);
        QTRY_COMPARE_WITH_TIMEOUT(f.form().outerGeometry(), normal, kWait);
    }
};

QTEST_MAIN(WindowBoundsTest)
#include "window_bounds_test.moc"
