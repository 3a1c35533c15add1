// The main window on a screen smaller than its smallest size (run on a 640 x 400 screen): it is
// placed as far inside the screen as it fits, and maximising says that the screen is too small
// and puts the window back in its normal state.

#include <QtTest>

#include "x11_support.h"

using namespace mofu;
using namespace mofu::x11;

namespace {

const QString kTooSmall = QStringLiteral(
    "*06解像度が小さ過ぎて、ウインドを最大化する事ができないみたい…。*Re*"
    "03最低でも８００×６００以上の解像度が必要だよ。");

// The smallest window, as far inside the available area as it fits: its top-left corner (the
// caption and the window manager's buttons) inside, the rest hanging off the bottom.
QRect expectedBounds(const QRect& area) {
    return QRect(area.left() + qMax(0, area.width() - 609), area.top(), 609, 446);
}

}  // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        const QSize screen = screenGeometry().size();
        if (screen.width() >= 609 && screen.height() >= 446)
            QSKIP("needs a screen smaller than 609 x 446 (on_xvfb.sh none 640x400 ...)");
    }

    void windowStartsAsFarInsideAsItFits() {
        AppFixture f;
        // The stored place lies off the screen to the right and below; the stored size is
        // below the smallest.
        writeSettings(f, {6000, 4500, 7668, 5616, 0});
        f.start();
        QTRY_VERIFY_WITH_TIMEOUT(framed(f.form()), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(f.form().outerGeometry(),
                                  expectedBounds(f.form().availableArea()), kWait);
    }

    void maximisingSaysTheScreenIsTooSmall() {
        AppFixture f;
        writeSettings(f, {0, 0, 7668, 5616, 0});
        f.start();
        QTRY_VERIFY_WITH_TIMEOUT(framed(f.form()), kWait);
        const QRect normal(f.form().availableArea().topLeft(), QSize(609, 446));
        QTRY_COMPARE_WITH_TIMEOUT(f.form().outerGeometry(), normal, kWait);

        f.form().setWindowState(Qt::WindowMaximized);
        QTRY_COMPARE_WITH_TIMEOUT(f.spoken(), kTooSmall, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!f.form().isMaximized(), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(f.form().outerGeometry().size(), normal.size(), kWait);
        // openbox puts the restored window back with its client area, not its frame, at the
        // screen's corner; the program does not move it again yet.
        if (underWindowManager())
            QEXPECT_FAIL("", "openbox restores the frame above the screen's top edge", Continue);
        QCOMPARE(f.form().outerGeometry(), normal);
    }

    void maximisedStartSaysTheScreenIsTooSmall() {
        AppFixture f;
        writeSettings(f, {0, 0, 7668, 5616, 2});
        f.start();
        QTRY_VERIFY_WITH_TIMEOUT(framed(f.form()), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(f.spoken(), kTooSmall, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!f.form().isMaximized(), kWait);
        // The stored place of a maximised window is the default one, centred.
        QTRY_COMPARE_WITH_TIMEOUT(f.form().outerGeometry(),
                                  expectedBounds(f.form().availableArea()), kWait);
    }
};

QTEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
