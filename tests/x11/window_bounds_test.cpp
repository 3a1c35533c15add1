// The main window's stored bounds on a real X server: the settings keep the outer frame, and a
// start followed by an exit leaves them exactly as they were, run after run, with or without a
// window manager; a maximised exit comes back maximised with sensible normal bounds; the first
// layout already counts the outer size, so nothing moves when the frame appears.

#include <QtTest>

#include "window/outer_placement.h"
#include "x11_support.h"

using namespace mofu;
using namespace mofu::x11;

Q_DECLARE_METATYPE(mofu::x11::StoredBounds)

namespace {

// Starts the program with `stored`, waits until the frame is where it will stay.
void startFramed(AppFixture& f, const StoredBounds& stored) {
    writeSettings(f, stored);
    f.start();
    QTRY_VERIFY_WITH_TIMEOUT(framed(f.form()), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!f.form().outerPlacement().settling(), kWait);
}

StoredBounds exitAndRead(AppFixture& f) {
    f.finishTyping();
    exitWithYes(f);
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!f.form().isVisible(), kWait); }();
    return readSettings(f);
}

}  // namespace

class WindowBoundsTest : public QObject {
    Q_OBJECT

private slots:
    void storedBoundsSurviveTenRuns_data() {
        QTest::addColumn<StoredBounds>("stored");
        QTest::newRow("640x480 at 100,80") << StoredBounds{1500, 1200, 9600, 7200, 0};
        QTest::newRow("the smallest, flush right") << StoredBounds{6225, 0, 9135, 6690, 0};
    }

    void storedBoundsSurviveTenRuns() {
        QFETCH(StoredBounds, stored);
        for (int run = 1; run <= 10; ++run) {
            AppFixture f;
            startFramed(f, stored);
            QCOMPARE(f.form().frameGeometry(), stored.pixels());
            const StoredBounds after = exitAndRead(f);
            QVERIFY2(after == stored, qPrintable(QStringLiteral("run %1: %2 became %3")
                                                     .arg(run)
                                                     .arg(describe(stored), describe(after))));
        }
    }

    void firstLayoutCountsTheOuterSize() {
        AppFixture f;
        writeSettings(f, {1500, 1200, 9600, 7200, 0});
        f.start();
        // Placed by the first layout, before any frame is known.
        auto* exit = f.find<QWidget>("Command10");
        auto* path = f.find<QWidget>("Text1");
        const QPoint exitAtFirst = exit->pos();
        const QRect pathAtFirst = path->geometry();
        QCOMPARE(exitAtFirst.x(), 640 - 50);
        QCOMPARE(pathAtFirst.y(), 480 - 56);

        QTRY_VERIFY_WITH_TIMEOUT(framed(f.form()), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!f.form().outerPlacement().settling(), kWait);
        QCOMPARE(f.form().frameGeometry().size(), QSize(640, 480));
        QCOMPARE(exit->pos(), exitAtFirst);
        QCOMPARE(path->geometry(), pathAtFirst);
        // Under a frame the path box stays inside the window's client area.
        QVERIFY(path->geometry().bottom() < f.form().height());
    }

    void maximisedExitComesBackMaximised() {
        if (!underWindowManager()) QSKIP("without a window manager nothing maximises a window");
        StoredBounds stored{1500, 1200, 9600, 7200, 0};
        StoredBounds after;
        {
            AppFixture f;
            startFramed(f, stored);
            f.form().setWindowState(Qt::WindowMaximized);
            QTRY_VERIFY_WITH_TIMEOUT(f.form().frameGeometry().width() > 900, kWait);
            after = exitAndRead(f);
        }
        QCOMPARE(after.state, 2);
        // The default size, centred on the screen.
        const QRect normal = after.pixels();
        const QPoint off = normal.center() - screenGeometry().center();
        QVERIFY2(off.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("centre off by %1, %2").arg(off.x()).arg(off.y())));

        AppFixture f;
        writeSettings(f, after);
        f.start();
        QTRY_VERIFY_WITH_TIMEOUT(framed(f.form()), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(f.form().isMaximized(), kWait);
        f.form().setWindowState(Qt::WindowNoState);
        QTRY_VERIFY_WITH_TIMEOUT(!f.form().isMaximized(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!f.form().outerPlacement().settling(), kWait);
        // Restored to the stored normal bounds, grown to the smallest size where they are less.
        const QSize least(609, 446);
        QTRY_COMPARE_WITH_TIMEOUT(f.form().frameGeometry().size(), normal.size().expandedTo(least),
                                  kWait);
    }
};

QTEST_MAIN(WindowBoundsTest)
#include "window_bounds_test.moc"
