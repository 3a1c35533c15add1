// The full view on a real X server: it covers the whole screen of the main window's monitor,
// above the main window, for pictures smaller, wider and larger than the screen, every time it
// is shown; what the X server shows is checked in a grab of the screen.

#include <QPixmap>
#include <QtTest>

#include "slideshow/form2.h"
#include "slideshow/full_view.h"
#include "slideshow/slide_show.h"
#include "test_pictures.h"
#include "window/context.h"
#include "window/file_list.h"
#include "x11_support.h"

using namespace mofu;
using namespace mofu::x11;

namespace {

struct Picture {
    QString name;
    QSize size;
    QColor color;
};

// Sorted by name, as the file list shows them.
const QList<Picture> kPictures{
    {"a_small.bmp", QSize(40, 30), QColor(255, 0, 0)},
    {"b_wide.bmp", QSize(3000, 90), QColor(0, 0, 255)},
    {"c_large.bmp", QSize(2000, 1500), QColor(0, 160, 0)},
    {"d_tall.bmp", QSize(120, 1600), QColor(160, 0, 160)},
};

// The screen as the X server shows it shows the full view: every probe point is the
// picture's colour inside `picture`, the window's white outside it.
bool screenShows(const QRect& picture, const QColor& color, const QList<QPoint>& probes,
                 QString* why) {
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    for (const QPoint& p : probes) {
        const QColor want = picture.contains(p) ? color : QColor(Qt::white);
        const QColor got = shot.pixelColor(p);
        if (got != want) {
            *why = QStringLiteral("at (%1, %2): %3, want %4")
                       .arg(p.x())
                       .arg(p.y())
                       .arg(got.name(), want.name());
            return false;
        }
    }
    return true;
}

}  // namespace

class FullViewScreenTest : public QObject {
    Q_OBJECT

private slots:
    void coversTheScreenForEveryPicture() {
        AppFixture f;
        writeSettings(f, {1500, 1200, 9600, 7200, 0});
        const QString folder = f.makeFolder("pics");
        for (const Picture& p : kPictures)
            f.writeFile("pics/" + p.name, pictureBytes(p.size, p.color));
        f.start(folder);
        QTRY_VERIFY_WITH_TIMEOUT(framed(f.form()), kWait);

        Form2& view = f.app().form2();
        const QRect screen = screenGeometry();
        const QRect main = f.form().frameGeometry();
        // Corners and edges of the screen, the main window's corners and the centre. Each is
        // a few pixels from every edge of a fitted picture.
        const QList<QPoint> probes{
            {2, 2},
            {screen.width() - 3, 2},
            {2, screen.height() - 3},
            {screen.width() - 3, screen.height() - 3},
            {screen.width() / 2, 2},
            {main.left() + 3, main.top() + 3},
            {main.right() - 3, main.bottom() - 3},
            screen.center(),
        };

        for (int i = 0; i < kPictures.size(); ++i) {
            const Picture& p = kPictures[i];
            clickEntry(f.find<FileList>("File1"), i);
            f.app().context().showFullView();

            QTRY_COMPARE_WITH_TIMEOUT(view.frameGeometry(), screen, kWait);
            QCOMPARE(view.geometry(), screen);
            const QRect placed =
                fitPicture(QSizeF(p.size), QSizeF(screen.size()), QSizeF(screen.size())).toRect();
            QTRY_COMPARE_WITH_TIMEOUT(view.image1->geometry(), placed, kWait);
            QString why;
            QTRY_VERIFY2_WITH_TIMEOUT(screenShows(placed, p.color, probes, &why),
                                      qPrintable(p.name + ": " + why), kWait);

            f.app().fullView().returnToMain();
            QTRY_VERIFY_WITH_TIMEOUT(!view.isVisible(), kWait);
        }
    }
};

QTEST_MAIN(FullViewScreenTest)
#include "full_view_screen_test.moc"
