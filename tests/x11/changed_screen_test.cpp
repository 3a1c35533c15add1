// Bounds saved on a larger screen, restored on a smaller one (1024 x 600): the window is fitted
// to the screen's free area and kept wholly on it, so that the balloon, the mascot, the answers
// and the path box can be seen; the exit then saves the fitted bounds.

#include <QtTest>

#include "window/outer_placement.h"
#include "x11_support.h"

using namespace mofu;
using namespace mofu::x11;

Q_DECLARE_METATYPE(mofu::StoredBounds)

namespace {

QRect availableArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Where a control of the main window is on the screen.
QRect onScreen(QWidget* control) {
    return QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
}

}  // namespace

class ChangedScreenTest : public QObject {
    Q_OBJECT

private slots:
    void fittedToTheSmallerScreen_data() {
        QTest::addColumn<StoredBounds>("stored");
        QTest::addColumn<QRect>("expected");  // within the available area; (0, 0) is its corner
        const QRect area = availableArea();
        QTest::newRow("900 x 700 at 60, 40")
            << StoredBounds{900, 600, 13500, 10500, 0} << QRect(60, 0, 900, area.height());
        QTest::newRow("900 x 700 off the bottom right")
            << StoredBounds{9000, 6000, 13500, 10500, 0}
            << QRect(area.width() - 900, 0, 900, area.height());
        QTest::newRow("1280 x 1024, larger both ways")
            << StoredBounds{0, 0, 19200, 15360, 0} << QRect(QPoint(0, 0), area.size());
    }

    void fittedToTheSmallerScreen() {
        QFETCH(StoredBounds, stored);
        QFETCH(QRect, expected);
        const QRect area = availableArea();
        expected.translate(area.topLeft());
        AppFixture f;
        startFramed(f, stored);
        QTRY_COMPARE_WITH_TIMEOUT(f.form().frameGeometry(), expected, kWait);

        for (const QString& name :
             {QStringLiteral("Shape1"), QStringLiteral("Picture2"), QStringLiteral("Label1"),
              arrayName("Label2", 0), arrayName("Label2", 1), QStringLiteral("Text1"),
              QStringLiteral("Command10")}) {
            QWidget* control = f.find<QWidget>(name);
            QVERIFY2(control, qPrintable(name));
            QVERIFY2(area.contains(onScreen(control)),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                    .arg(name)
                                    .arg(onScreen(control).x())
                                    .arg(onScreen(control).y())
                                    .arg(control->width())
                                    .arg(control->height())));
        }

        // The exit saves what the user saw.
        const StoredBounds saved = exitAndRead(f);
        QCOMPARE(saved.pixels(), expected);
        QCOMPARE(saved.state, 0);
    }
};

QTEST_MAIN(ChangedScreenTest)
#include "changed_screen_test.moc"
