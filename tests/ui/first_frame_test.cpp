// Work put off until the main window's first frame: it runs once, after the window has been
// painted, and never for a window that is gone.

#include <QPointer>
#include <QtTest>

#include "window/first_frame.h"

using namespace mofu;

namespace {

class CountingWindow : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

}  // namespace

class FirstFrameTest : public QObject {
    Q_OBJECT
private slots:
    void runsOnceAfterTheFirstPaint();
    void nothingRunsForAWindowThatIsGone();
};

void FirstFrameTest::runsOnceAfterTheFirstPaint() {
    CountingWindow window;
    window.resize(200, 100);
    window.show();
    int runs = 0;
    int paintsSeen = -1;
    afterFirstFrame(&window, [&] {
        ++runs;
        paintsSeen = window.paints;
    });
    QCOMPARE(runs, 0);  // not from inside the call
    QTRY_COMPARE(runs, 1);
    QVERIFY(paintsSeen >= 1);
    // Later frames do not run it again.
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.repaint();
    QTest::qWait(50);
    QCOMPARE(runs, 1);
}

void FirstFrameTest::nothingRunsForAWindowThatIsGone() {
    int runs = 0;
    {
        auto* window = new CountingWindow;
        window->show();
        afterFirstFrame(window, [&] { ++runs; });
        delete window;
    }
    QTest::qWait(100);
    QCOMPARE(runs, 0);
}

QTEST_MAIN(FirstFrameTest)
#include "first_frame_test.moc"
