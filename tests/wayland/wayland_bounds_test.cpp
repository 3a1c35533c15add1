// The main window's stored bounds on a Wayland compositor, where a client draws its own frame
// and has no position on the screen: the window is shown at the stored outer size, and start
// after start the file keeps its width and height (no growth by the frame) and its position
// exactly as it was, for the next X11 session; bounds from a larger screen are fitted to this one.

#include <QtTest>
#include <cmath>

#include "stored_bounds.h"
#include "window/form1.h"
#include "window/outer_placement.h"

using namespace mofu;

Q_DECLARE_METATYPE(mofu::StoredBounds)

namespace {

bool shown(Form1& form) {
    return form.isVisible() && form.windowHandle() && form.windowHandle()->isExposed();
}

void startShown(AppFixture& f, const StoredBounds& stored) {
    startPlaced(f, stored, shown);
}

QString repairReports(const AppFixture& f) {
    QStringList texts;
    for (const DialogCall& call : f.services.dialogs->messages())
        texts.append(call.title + ": " + call.text);
    return texts.join('\n');
}

}  // namespace

class WaylandBoundsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QGuiApplication::platformName().startsWith(QLatin1String("wayland")),
                 qPrintable(QGuiApplication::platformName()));
        QVERIFY(!OuterPlacement::positionsKnown());
    }

    void storedBoundsSurviveRuns_data() {
        QTest::addColumn<StoredBounds>("stored");
        // Positions between whole pixels: only the file's own numbers come back.
        QTest::newRow("640x480 at 100,80") << StoredBounds{1507, 1211, 9600, 7200, 0};
        QTest::newRow("the smallest, at a half twip") << StoredBounds{3838.5, 0, 9135, 6690, 0};
    }

    void storedBoundsSurviveRuns() {
        QFETCH(StoredBounds, stored);
        for (int run = 1; run <= 5; ++run) {
            AppFixture f;
            startShown(f, stored);
            // Shown at the stored outer size, the frame it draws itself included.
            QCOMPARE(f.form().frameGeometry().size(), stored.pixels().size());
            QVERIFY2(!f.form().windowHandle()->frameMargins().isNull(),
                     "the window draws no frame of its own: nothing here would grow");
            QVERIFY2(f.services.dialogs->messages().isEmpty(), qPrintable(repairReports(f)));
            const StoredBounds after = exitAndRead(f);
            QVERIFY2(after == stored, qPrintable(QStringLiteral("run %1: %2 became %3")
                                                     .arg(run)
                                                     .arg(describe(stored), describe(after))));
        }
    }

    // Saved on a larger screen: fitted to this one, with room left for the desktop's panels,
    // which a client here is not told about.
    void fittedToTheScreen() {
        AppFixture f;
        startShown(f, {0, 0, 1280 * 15, 1024 * 15, 0});
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        QCOMPARE(f.form().frameGeometry().size(), screen - QSize(64, 64));
    }

    // A position that an older run wrote wrongly is repaired once, reported once, and from
    // then on kept.
    void aRepairedPositionIsKeptAsRepaired() {
        const StoredBounds broken{-675, 1200, 9600, 7200, 0};
        const double centred =
            std::trunc(QGuiApplication::primaryScreen()->geometry().width() * 15 / 2.0) - 4800;
        StoredBounds after;
        {
            AppFixture f;
            f.services.dialogs->expectMessage(kRepairReportTitle, MsgResult::Ok);
            startShown(f, broken);
            QCOMPARE(f.services.dialogs->messages().size(), 1);
            const QString report = f.services.dialogs->messages().first().text;
            QVERIFY2(report.contains(QStringLiteral("ウインドウ位置（Ｘ）")), qPrintable(report));
            QVERIFY2(!report.contains(QStringLiteral("ウインドウ位置（Ｙ）")), qPrintable(report));
            after = exitAndRead(f);
        }
        QCOMPARE(after, (StoredBounds{centred, 1200, 9600, 7200, 0}));

        AppFixture f;
        startShown(f, after);
        QVERIFY2(f.services.dialogs->messages().isEmpty(), qPrintable(repairReports(f)));
        QCOMPARE(exitAndRead(f), after);
    }

    // Exit while maximised: the normal size and the stored position are kept, with the state.
    void maximisedExitKeepsTheNormalBounds() {
        const StoredBounds stored{1500, 1200, 9600, 7200, 0};
        StoredBounds after;
        {
            AppFixture f;
            startShown(f, stored);
            f.form().setWindowState(Qt::WindowMaximized);
            QTRY_VERIFY_WITH_TIMEOUT(f.form().frameGeometry().width() > 900, kWait);
            after = exitAndRead(f);
        }
        QCOMPARE(after, (StoredBounds{1500, 1200, 9600, 7200, 2}));

        AppFixture f;
        writeSettings(f, after);
        f.start();
        QTRY_VERIFY_WITH_TIMEOUT(shown(f.form()), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(f.form().isMaximized(), kWait);
        f.form().setWindowState(Qt::WindowNoState);
        QTRY_VERIFY_WITH_TIMEOUT(!f.form().isMaximized(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!f.form().outerPlacement().settling(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(f.form().frameGeometry().size(), QSize(640, 480), kWait);
    }
};

QTEST_MAIN(WaylandBoundsTest)
#include "wayland_bounds_test.moc"
