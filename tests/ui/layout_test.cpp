// The main window's controls sit where the layout table puts them, at the smallest size and a
// larger one, and the window cannot be made smaller than 609 x 446.

#include <QTemporaryDir>
#include <QtTest>

#include "app/app.h"
#include "app_fixture.h"
#include "window/controls.h"
#include "window/form1.h"

using namespace mofu;

namespace {

// Left, top, width, height as written in the layout table: a number, or W or H plus one.
struct Expected {
    // The object name findChild looks for; array members are written as "Command24(0)".
    const char* name;
    const char* left;
    const char* top;
    const char* width;
    // Empty for a control whose height is not checked, such as Drive1.
    const char* height;
};

// Some rows share a position, such as Command5 and Image4, or Label5, Label8 and Shape2. Positions
// come from geometry(), which is relative to the parent, so Label3's 0,0 is the corner of its
// parent, not of the window.
const Expected table[] = {
    {"Command4", "170", "5", "21", "21"},        {"Command3", "191", "5", "21", "21"},
    {"Command6", "220", "5", "21", "21"},        {"Command9", "250", "5", "21", "21"},
    {"Command13", "280", "5", "21", "21"},       {"Command12", "301", "5", "21", "21"},
    {"Command11", "330", "5", "21", "21"},       {"Command15", "360", "5", "21", "21"},
    {"Command2", "381", "5", "21", "21"},        {"Command7", "402", "5", "21", "21"},
    {"Command24(0)", "430", "5", "21", "21"},    {"Command24(1)", "451", "5", "21", "21"},
    {"Command24(2)", "472", "5", "21", "21"},    {"Command25", "500", "5", "21", "21"},
    {"Command5", "530", "5", "21", "21"},        {"Image4", "530", "5", "21", "21"},
    {"Command10", "W-50", "5", "31", "21"},      {"Drive1", "10", "5", "151", ""},
    {"Dir1", "10", "30", "151", "160"},          {"File1", "10", "200", "151", "H-265"},
    {"Command16", "10", "H-56", "21", "21"},     {"Command17", "31", "H-56", "21", "21"},
    {"Command18", "52", "H-56", "21", "21"},     {"Shape5", "80", "H-56", "41", "21"},
    {"Label11", "80", "H-52", "41", "21"},       {"Command19(0)", "130", "H-56", "21", "21"},
    {"Command19(1)", "180", "H-56", "21", "21"}, {"Command19(2)", "230", "H-56", "21", "21"},
    {"Command20(0)", "151", "H-56", "21", "21"}, {"Command20(1)", "201", "H-56", "21", "21"},
    {"Command20(2)", "251", "H-56", "21", "21"}, {"Command1", "280", "H-56", "21", "21"},
    {"Text1", "301", "H-56", "W-318", "21"},     {"Picture5", "170", "30", "W-288", "H-185"},
    {"Shape1", "170", "H-146", "W-188", "76"},   {"Picture2", "180", "H-136", "64", "64"},
    {"Label1", "250", "H-136", "W-278", "61"},   {"Label2(0)", "W-79", "H-126", "51", "21"},
    {"Label2(1)", "W-79", "H-96", "51", "21"},   {"Image1", "W-109", "30", "91", "61"},
    {"Picture6", "W-109", "100", "91", "21"},    {"Label3", "0", "0", "91", "21"},
    {"Picture4", "W-109", "130", "91", "H-365"}, {"Command8", "W-109", "H-227", "31", "12"},
    {"Label6", "W-79", "H-226", "31", "11"},     {"Command14", "W-49", "H-227", "31", "12"},
    {"Label4", "W-109", "H-206", "91", "21"},    {"Label5", "W-109", "H-176", "91", "21"},
    {"Label8", "W-109", "H-176", "91", "21"},    {"Shape2", "W-109", "H-176", "91", "7"},
    {"Shape4", "W-109", "H-169", "91", "7"},     {"Shape3", "W-109", "H-162", "91", "7"},
    {"Command21", "490", "324", "91", "21"},     {"Label9", "170", "303", "301", "21"},
    {"Label10", "170", "324", "301", "21"},      {"Image9(0)", "490", "304", "30", "20"},
    {"Image9(1)", "520", "304", "30", "20"},     {"Image9(2)", "550", "304", "30", "20"},
};

// toInt reads the sign, so "W-50" at width 609 gives 609 + (-50) = 559, and "H-56" at height 446
// gives 390.
int evaluate(const QString& expr, int w, int h) {
    if (expr.startsWith('W')) return w + expr.mid(1).toInt();
    if (expr.startsWith('H')) return h + expr.mid(1).toInt();
    return expr.toInt();
}

// Gives the window the outer size `outer`, frame and caption included.
void resizeOuter(QWidget& window, const QSize& outer) {
    // frameGeometry includes the border and caption while resize() sets the inner size, so the
    // difference between the two is subtracted first.
    const QSize frame = window.frameGeometry().size() - window.size();
    window.resize(outer - frame);
}

}  // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test row, so every row starts from a fresh window at its first size.
    void init() {
        fixture_ = std::make_unique<AppFixture>();
        fixture_->writeDefaultSettings();
        app_ = &fixture_->start();
    }

    // Destroys the window and everything the fixture made; app_ is set anew in init.
    void cleanup() { fixture_.reset(); }

    void controlsFollowTheTable_data() {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("smallest") << 609 << 446;
        QTest::newRow("larger") << 1000 << 700;
    }

    void controlsFollowTheTable() {
        QFETCH(int, w);
        QFETCH(int, h);
        Form1& form = app_->form1();
        resizeOuter(form, QSize(w, h));
        // W and H in the table are the outer size, frame included: at 609 x 446, Text1's width
        // W-318 is 291 and Picture5's W-288 x H-185 is 321 x 261, the measures checked below.
        QCOMPARE(form.frameGeometry().size(), QSize(w, h));
        for (const Expected& row : table) {
            auto* control = form.findChild<QWidget*>(QString::fromLatin1(row.name));
            QVERIFY2(control, row.name);
            const QRect g = control->geometry();
            const QString where = QStringLiteral("%1 at %2 x %3: %4,%5 %6x%7")
                                      .arg(row.name)
                                      .arg(w)
                                      .arg(h)
                                      .arg(g.x())
                                      .arg(g.y())
                                      .arg(g.width())
                                      .arg(g.height());
            QVERIFY2(g.x() == evaluate(row.left, w, h), qPrintable(where));
            QVERIFY2(g.y() == evaluate(row.top, w, h), qPrintable(where));
            QVERIFY2(g.width() == evaluate(row.width, w, h), qPrintable(where));
            // An empty height string means the row does not check the height.
            if (*row.height) QVERIFY2(g.height() == evaluate(row.height, w, h), qPrintable(where));
        }
        // The file-name label lies across the middle of the viewport.
        auto* viewport = form.findChild<QWidget*>("Picture5");
        // Label7 is a child of the viewport, so its rect is in viewport coordinates: at 321 x 261
        // it is QRect(8, 130 - 8 = 122, 321 - 16 = 305, 17).
        auto* label7 = viewport->findChild<QWidget*>("Label7");
        QCOMPARE(label7->geometry(),
                 QRect(8, viewport->height() / 2 - 8, viewport->width() - 16, 17));
    }

    void smallestSizeGivesTheDocumentedMeasures() {
        Form1& form = app_->form1();
        resizeOuter(form, QSize(609, 446));
        // Picture5 follows its W-288 x H-185 row, and Shape1 its W-188 width.
        QCOMPARE(form.findChild<QWidget*>("Picture5")->size(), QSize(321, 261));
        QCOMPARE(form.findChild<QWidget*>("Shape1")->size(), QSize(421, 76));
        QCOMPARE(form.findChild<QWidget*>("Text1")->width(), 291);
    }

    void windowCannotBeMadeSmaller_data() {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("narrow") << QSize(400, 600) << QSize(609, 600);
        QTest::newRow("low") << QSize(800, 300) << QSize(800, 446);
        QTest::newRow("both") << QSize(100, 100) << QSize(609, 446);
    }

    void windowCannotBeMadeSmaller() {
        QFETCH(QSize, asked);
        QFETCH(QSize, expected);
        Form1& form = app_->form1();
        resizeOuter(form, asked);
        // QTRY_COMPARE polls until the clamped size matches or the wait ends, as the resize may be
        // applied later.
        QTRY_COMPARE(form.frameGeometry().size(), expected);
        // Command10 follows the width the window was given, not the width asked for: 609 - 50 =
        // 559 in the two narrow rows.
        QCOMPARE(form.findChild<QWidget*>("Command10")->x(), expected.width() - 50);
    }

    // The tile chosen by a gesture shows only when the viewport next grows.
    void backgroundTileGestures_data() {
        // Buttons and modifiers are kept as ints in the columns and cast back when used.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("line");
        QTest::newRow("ctrl+shift right")
            << int(Qt::RightButton) << int(Qt::ControlModifier | Qt::ShiftModifier)
            << ":/assets/tile_girl.png"
            << "*01*01ウインドウの大きさを変更すると、*Re背景が変更されるよ。";
        QTest::newRow("ctrl+alt left")
            << int(Qt::LeftButton) << int(Qt::ControlModifier | Qt::AltModifier)
            << ":/assets/tile_hearts.png"
            << "*01*01ウインドウの大きさを変更すると、*Re背景が変更されるよ。*Re*"
               "12なんだかちょっと恥ずかしいな…。";
    }

    void backgroundTileGestures() {
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(QString, tile);
        QFETCH(QString, line);
        Form1& form = app_->form1();
        resizeOuter(form, QSize(700, 500));
        auto* viewport = form.findChild<PictureBox*>("Picture5");
        // Converted to RGB32 so that its pixels compare with the RGB32 image rendered from the
        // viewport.
        const QImage expected = QImage(tile).convertToFormat(QImage::Format_RGB32);
        // A click near the viewport's lower right corner, with the row's button and modifiers,
        // chooses the tile.
        QTest::mouseClick(viewport, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers),
                          QPoint(viewport->width() - 5, viewport->height() - 5));
        QCOMPARE(fixture_->spoken(), line);
        // What the viewport paints under its children and inside its border.
        const auto shown = [viewport] {
            QImage image(viewport->size(), QImage::Format_RGB32);
            // DrawWindowBackground only, so the children drawn on the viewport stay out of the
            // image.
            viewport->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            return image;
        };
        // One pixel in from the edge, past the border; the tile is 84 pixels square and is laid
        // from the viewport's own origin, so corner coordinates match in both images.
        const QRect corner(1, 1, 83, 83);
        // Before the viewport grows, the old background still shows.
        QVERIFY(shown().copy(corner) != expected.copy(corner));
        resizeOuter(form, QSize(720, 520));  // the viewport grows: repainted with the new tile
        QImage now = shown();
        QCOMPARE(now.copy(corner), expected.copy(corner));
        // Tiled on from the corner, as far as eleven tiles reach.
        QCOMPARE(now.copy(QRect(84, 84, 84, 84)), expected);
        // At 720 x 520 the viewport is 432 wide, so x = 430 lies 430 % 84 = 10 pixels into its
        // tile and y = 90 lies 6 pixels into the second row of tiles.
        QCOMPARE(now.pixel(viewport->width() - 2, 90),
                 expected.pixel((viewport->width() - 2) % 84, 6));
        // The canvas, once asked for, holds the same tiles.
        QCOMPARE(viewport->canvas().copy(corner).convertToFormat(QImage::Format_RGB32),
                 expected.copy(corner));
    }

    void captionNamesTheVersion() {
        // The full caption, compared exactly, including its wide spaces.
        QCOMPARE(app_->form1().windowTitle(),
                 QStringLiteral("モフちゃんの画像ビューアー　　Version. 1. 80"));
    }

private:
    std::unique_ptr<AppFixture> fixture_;
    // Points into the fixture, so it is valid only between init and cleanup.
    App* app_ = nullptr;
};

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
