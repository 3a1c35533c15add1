// The main window on a screen smaller than its smallest size (640 x 400): stored bounds that do
// not fit are fitted down to the smallest size and moved inside the screen with the caption
// reachable, and maximising, which such a screen cannot hold, makes the mascot say so and returns
// the window to its normal state.

#include <QtTest>

#include "window/outer_placement.h"
#include "x11_support.h"

using namespace mofu;
using namespace mofu::x11;

Q_DECLARE_METATYPE(mofu::StoredBounds)

class SmallScreenTest : public QObject {
    Q_OBJECT

private slots:
    void boundsAreKeptOnTheScreen_data() {
        QTest::addColumn<StoredBounds>("stored");
        QTest::addColumn<QRect>("expected");
        // As wide as the screen and too high for it: fitted down to the smallest height, the
        // caption at the screen's top.
        QTest::newRow("640 x 480 at 400, 300")
            << StoredBounds{6000, 4500, 9600, 7200, 0} << QRect(0, 0, 640, 446);
        // Fits, until the layout grows it to the smallest size: then moved back inside.
        QTest::newRow("511 x 374 centred")
            << StoredBounds{960, 195, 7665, 5610, 0} << QRect(31, 0, 609, 446);
    }

    void boundsAreKeptOnTheScreen() {
        QFETCH(StoredBounds, stored);
        QFETCH(QRect, expected);
        AppFixture f;
        startFramed(f, stored);
        QTRY_COMPARE_WITH_TIMEOUT(f.form().frameGeometry(), expected, kWait);
    }

    void maximisingSaysTheScreenIsTooSmall() {
        if (!underWindowManager()) QSKIP("without a window manager nothing maximises a window");
        AppFixture f;
        startFramed(f, {0, 0, 9135, 6690, 0});
        f.finishTyping();
        f.form().setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY_WITH_TIMEOUT(f.spoken().contains(QStringLiteral("解像度が小さ過ぎて")), kWait);
        QCOMPARE(f.spoken(),
                 QStringLiteral("*06解像度が小さ過ぎて、ウインドを最大化する事ができないみたい…。"
                                "*Re*03最低でも８００×６００以上の解像度が必要だよ。"));
        QTRY_VERIFY_WITH_TIMEOUT(!f.form().isMaximized(), kWait);
        // Back at its normal bounds, top-left on the screen.
        QTRY_COMPARE_WITH_TIMEOUT(f.form().frameGeometry().size(), QSize(609, 446), kWait);
        QVERIFY(f.form().frameGeometry().top() >= 0);
    }
};

QTEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
