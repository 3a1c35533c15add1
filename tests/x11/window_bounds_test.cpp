// The main window's stored bounds on a real X server: the settings keep the outer frame, and a
// start followed by an exit leaves them exactly as they were, run after run, with or without a
// window manager; a maximised or minimised exit keeps the normal bounds the window had; the first
// layout already counts the outer size, so nothing moves when the frame appears.

#include <QtTest>

#include "window/outer_placement.h"
#include "x11_support.h"

using namespace mofu;
using namespace mofu::x11;

Q_DECLARE_METATYPE(mofu::StoredBounds)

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

    // Exit while maximised: the file keeps the normal bounds the window had (resized by the
    // user, or as it was placed), and the next start opens maximised and restores to them.
    // Maximised by the program, or by the window manager (the window learns its new state only
    // from the window manager's report, as when the user clicks its maximise button).
    void maximisedExitKeepsTheNormalBounds_data() {
        QTest::addColumn<QSize>("resizedTo");
        QTest::addColumn<bool>("byWindowManager");
        QTest::newRow("as placed") << QSize() << false;
        QTest::newRow("resized first") << QSize(700, 520) << false;
        QTest::newRow("by the window manager") << QSize() << true;
    }

    void maximisedExitKeepsTheNormalBounds() {
        if (!underWindowManager()) QSKIP("without a window manager nothing maximises a window");
        QFETCH(QSize, resizedTo);
        QFETCH(bool, byWindowManager);
        const StoredBounds stored{1500, 1200, 9600, 7200, 0};
        QRect normal = stored.pixels();
        StoredBounds after;
        {
            AppFixture f;
            startFramed(f, stored);
            if (resizedTo.isValid()) {
                const QSize frame = f.form().frameGeometry().size() - f.form().size();
                f.form().resize(resizedTo - frame);
                QTRY_COMPARE_WITH_TIMEOUT(f.form().frameGeometry().size(), resizedTo, kWait);
                normal = f.form().frameGeometry();
            }
            if (byWindowManager)
                f.form().windowHandle()->setWindowStates(Qt::WindowMaximized);
            else
                f.form().setWindowState(Qt::WindowMaximized);
            QTRY_VERIFY_WITH_TIMEOUT(f.form().isMaximized(), kWait);
            QTRY_VERIFY_WITH_TIMEOUT(f.form().frameGeometry().width() > 900, kWait);
            after = exitAndRead(f);
        }
        const StoredBounds expected{normal.x() * 15.0, normal.y() * 15.0, normal.width() * 15.0,
                                    normal.height() * 15.0, 2};
        QCOMPARE(after, expected);

        AppFixture f;
        writeSettings(f, after);
        f.start();
        QTRY_VERIFY_WITH_TIMEOUT(framed(f.form()), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(f.form().isMaximized(), kWait);
        f.form().setWindowState(Qt::WindowNoState);
        QTRY_VERIFY_WITH_TIMEOUT(!f.form().isMaximized(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!f.form().outerPlacement().settling(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(f.form().frameGeometry(), normal, kWait);
    }

    void minimisedExitKeepsTheNormalBounds() {
        if (!underWindowManager()) QSKIP("without a window manager nothing minimises a window");
        const StoredBounds stored{1500, 1200, 9600, 7200, 0};
        AppFixture f;
        startFramed(f, stored);
        f.form().setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY_WITH_TIMEOUT(!f.form().windowHandle()->isExposed(), kWait);
        const StoredBounds after = exitAndRead(f);
        QCOMPARE(after, (StoredBounds{1500, 1200, 9600, 7200, 1}));
    }
};

QTEST_MAIN(WindowBoundsTest)
#include "window_bounds_test.moc"
