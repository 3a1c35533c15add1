// Animated pictures in the program: the picture box and the full view play them at their own
// delays, the inspector reads the frame on show, and a still picture stops the play.

#include <QtTest>

#include "app_fixture.h"
#include "slideshow/form2.h"
#include "test_pictures.h"
#include "viewer/animation.h"
#include "window/context.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"

using namespace mofu;

namespace {

const QColor kFirst(250, 20, 20);
const QColor kSecond(20, 20, 250);

// Starts the program in folder "pics" holding an animated GIF "a.gif" of the two colours and
// a still "b.bmp", and loads entry `index` of the list.
PictureBox* startOn(AppFixture& f, int index) {
    f.writeDefaultSettings();
    const QString folder = f.makeFolder("pics");
    f.writeFile("pics/a.gif", animatedGifBytes(QSize(8, 8), {kFirst, kSecond}, 60));
    f.writeFile("pics/b.bmp", pictureBytes(QSize(8, 8), Qt::green));
    f.start(folder);
    auto* list = f.find<FileList>("File1");
    list->setPattern("*.GIF;*.BMP");
    clickEntry(list, index);
    return f.find<PictureBox>("Picture1");
}

QColor shownAt(const QImage& image) {
    return image.pixelColor(3, 3);
}

void moveOver(QWidget* w, QPoint local) {
    QMouseEvent event(QEvent::MouseMove, QPointF(local), QPointF(w->mapToGlobal(local)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

}  // namespace

class AnimationTest : public QObject {
    Q_OBJECT

private slots:
    void playsInThePictureBoxAndTheInspectorReadsTheFrame() {
        AppFixture f;
        PictureBox* picture = startOn(f, 0);
        QCOMPARE(shownAt(picture->picture()), kFirst);
        auto* numbers = f.find<QLabel>("Label5");
        moveOver(picture, QPoint(3, 3));
        QCOMPARE(numbers->text(), QString(" 250, 20, 20"));

        QTRY_COMPARE_WITH_TIMEOUT(shownAt(picture->picture()), kSecond, 5000);
        moveOver(picture, QPoint(3, 4));
        QCOMPARE(numbers->text(), QString(" 20, 20, 250"));
        QTRY_COMPARE_WITH_TIMEOUT(shownAt(picture->picture()), kFirst, 5000);  // round again
        // The overview keeps the first frame.
        QCOMPARE(shownAt(f.find<ImageBox>("Image1")->picture()), kFirst);
    }

    void playsInTheFullView() {
        AppFixture f;
        startOn(f, 0);
        f.app().context().showFullView();
        ImageBox* full = f.app().form2().image1;
        QTRY_COMPARE_WITH_TIMEOUT(shownAt(full->picture()), kSecond, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(shownAt(full->picture()), kFirst, 5000);
    }

    void aStillPictureStopsThePlay() {
        AppFixture f;
        PictureBox* picture = startOn(f, 0);
        QVERIFY(!playingIn(picture).isEmpty());
        clickEntry(f.find<FileList>("File1"), 1);
        QCOMPARE(shownAt(picture->picture()), QColor(Qt::green));
        QVERIFY(playingIn(picture).isEmpty());
        QTest::qWait(200);  // longer than a frame
        QCOMPARE(shownAt(picture->picture()), QColor(Qt::green));
    }
};

QTEST_MAIN(AnimationTest)
#include "animation_test.moc"
