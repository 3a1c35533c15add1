// Under a dark desktop palette the panels whose colour the program does not fix follow the
// palette; the picture box and the balloon keep their own colours.

#include <QApplication>
#include <QPalette>
#include <QtTest>

#include "app_fixture.h"
#include "window/controls.h"

using namespace mofu;

class DarkPaletteTest : public QObject {
    Q_OBJECT
private slots:
    void panelsFollowTheDesktopPalette() {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(40, 40, 44));
        dark.setColor(QPalette::Base, QColor(25, 25, 28));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        const QPalette before = QApplication::palette();
        QApplication::setPalette(dark);

        AppFixture f;
        f.writeDefaultSettings();
        f.start();
        auto* magnifier = f.find<PictureBox>("Picture4");
        QCOMPARE(magnifier->background(), dark.color(QPalette::Base));
        const QImage shown = magnifier->grab().toImage();
        QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2),
                 dark.color(QPalette::Base));
        QCOMPARE(f.find<PictureBox>("Picture5")->background(), dark.color(QPalette::Window));
        // Fixed by the program: the picture's own white ground and the black balloon.
        QCOMPARE(f.find<PictureBox>("Picture1")->background(), QColor(Qt::white));
        QCOMPARE(f.find<PictureBox>("Picture2")->background(), QColor(Qt::black));

        QApplication::setPalette(before);
    }
};

QTEST_MAIN(DarkPaletteTest)
#include "dark_palette_test.moc"
