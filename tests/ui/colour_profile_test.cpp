// A picture with a wide-gamut colour profile is shown in sRGB, and the inspector reads the
// colour as shown; a picture without a profile shows its stored colour.

#include <QBuffer>
#include <QColorSpace>
#include <QColorTransform>
#include <QImage>
#include <QtTest>

#include "app_fixture.h"
#include "test_pictures.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"

using namespace mofu;

namespace {

// Writes a 12 by 12 PNG of one stored colour, tagged once as Display P3 and once with no colour
// space, opens it in the program, and checks both the picture box pixel and the inspector's
// numbers label. For P3, the expected colour is Qt's own conversion of the stored colour to sRGB,
// so the test holds whatever the exact converted numbers are. Without a profile, the stored colour
// itself is expected.
const QColor kStored(60, 160, 90);

QByteArray pngIn(const QColorSpace& space) {
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(kStored);
    // A default-constructed space is invalid, so the image is left untagged; this gives the
    // no-profile row.
    if (space.isValid()) image.setColorSpace(space);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString numbers(QColor c) {
    return QStringLiteral(" %1, %2, %3").arg(c.red()).arg(c.green()).arg(c.blue());
}

}  // namespace

class ColourProfileTest : public QObject {
    Q_OBJECT

private slots:
    void inspectorReadsTheConvertedColour_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QColor>("shown");
        const QColorSpace p3(QColorSpace::DisplayP3);
        QTest::newRow("Display P3")
            << pngIn(p3) << p3.transformationToColorSpace(QColorSpace::SRgb).map(kStored);
        QTest::newRow("no profile") << pngIn(QColorSpace()) << kStored;
    }

    void inspectorReadsTheConvertedColour() {
        QFETCH(QByteArray, bytes);
        QFETCH(QColor, shown);
        AppFixture f;
        f.writeDefaultSettings();
        const QString folder = f.makeFolder("pics");
        f.writeFile("pics/p.png", bytes);
        f.start(folder);
        auto* list = f.find<FileList>("File1");
        list->setPattern("*.PNG");
        clickEntry(list, 0);
        auto* picture = f.find<PictureBox>("Picture1");
        // Compared by rgb(), so only red, green and blue count, not the alpha or the colour spec
        // of the QColor.
        QCOMPARE(picture->picture().pixelColor(5, 5).rgb(), shown.rgb());
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5),
                         QPointF(picture->mapToGlobal(QPoint(5, 5))), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(picture, &move);
        QCOMPARE(f.find<QLabel>("Label5")->text(), numbers(shown));
    }
};

QTEST_MAIN(ColourProfileTest)
#include "colour_profile_test.moc"
