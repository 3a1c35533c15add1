#include "viewer/inspector.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "viewer/label_cells.h"
#include "window/controls.h"
#include "window/form1.h"
#include "window/frame_pacer.h"

namespace mofu {

namespace {

// 47.4 pixels to the centimetre, kept as the fraction 474 / 10 so that exact multiples of
// 47.4 never fall one short through floating-point rounding.
constexpr int PixelsPerTenCentimetres = 474;
constexpr double BarScale = 91.0 / 256.0;  // 0.35546875: 255 gives 90.65

const QString GraphModeLine = QStringLiteral("*01色情報を、グラフによって表示するよ。*16");
const QString NumberModeLine = QStringLiteral("*01色情報を、数字によって表示するよ。*16");

// While a pointer place is held back, whatever else happens first finds the column showing it.
class BeforeOtherEvents : public QObject {
public:
    explicit BeforeOtherEvents(std::function<void()> run) : run_(std::move(run)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseMove) run_();
        return false;
    }

private:
    std::function<void()> run_;
};

// One row of the magnifier: runs of `Zoom` box columns each show one picture pixel, read by
// `read` (or the background past the picture's sides), from the picture column `first` on;
// the first and the last run may be cut by the box's sides.
template <int Zoom, typename Read>
void fillRow(QRgb* to, int first, int firstCount, int inner, int lastCount, unsigned limit,
             QRgb background, Read read) {
    const auto at = [&](int sx) { return unsigned(sx) < limit ? read(sx) : background; };
    to = std::fill_n(to, firstCount, at(first));
    // The inner runs show the columns from `first` + 1 on: those inside the picture are read
    // without a test each, those past its sides are the background.
    const int from = first + 1;
    const int before = std::clamp(-from, 0, inner);
    const int inside = std::clamp(int(limit) - from, before, inner);
    to = std::fill_n(to, before * Zoom, background);
    for (int sx = from + before; sx < from + inside; ++sx) {
        const QRgb pixel = read(sx);
        for (int k = 0; k < Zoom; ++k)  // a constant count, written out by the compiler
            *to++ = pixel;
    }
    to = std::fill_n(to, (inner - inside) * Zoom, background);
    std::fill_n(to, lastCount, at(from + inner));
}

template <typename Read>
void fillRowAtZoom(int zoom, QRgb* to, int first, int firstCount, int inner, int lastCount,
                   unsigned limit, QRgb background, Read read) {
    switch (zoom) {
        case 1:
            return fillRow<1>(to, first, firstCount, inner, lastCount, limit, background, read);
        case 2:
            return fillRow<2>(to, first, firstCount, inner, lastCount, limit, background, read);
        case 3:
            return fillRow<3>(to, first, firstCount, inner, lastCount, limit, background, read);
        case 4:
            return fillRow<4>(to, first, firstCount, inner, lastCount, limit, background, read);
        default:
            return fillRow<5>(to, first, firstCount, inner, lastCount, limit, background, read);
    }
}

int floorDiv(int a, int b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Writes `value` in decimal, with its minus sign, as QString::arg does; returns the end. The
// texts follow every pointer move, so they are put together without formatting machinery.
char16_t* putNumber(char16_t* to, int value) {
    char16_t digits[10];
    int count = 0;
    unsigned rest = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[count++] = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0) *to++ = u'-';
    while (count > 0)
        *to++ = digits[--count];
    return to;
}

int pixelsToCentimetresIn(int pixels, CoordUnit unit) {
    return unit == CoordUnit::Centimetres ? pixelsToCentimetres(pixels) : pixels;
}

// "a,b", "a*b", or in centimetres "a,bcm".
QString pairText(int a, char16_t between, int b, CoordUnit unit) {
    char16_t text[32];
    char16_t* end = putNumber(text, pixelsToCentimetresIn(a, unit));
    *end++ = between;
    end = putNumber(end, pixelsToCentimetresIn(b, unit));
    if (unit == CoordUnit::Centimetres) {
        *end++ = u'c';
        *end++ = u'm';
    }
    return QString(reinterpret_cast<const QChar*>(text), end - text);
}

}  // namespace

CoordUnit coordUnitFromTag(const QString& tag) {
    return tag == QLatin1String("cm") ? CoordUnit::Centimetres : CoordUnit::Pixels;
}

int pixelsToCentimetres(int pixels) {
    return floorDiv(pixels * 10, PixelsPerTenCentimetres);
}

QString pointerText(QPoint pointer, CoordUnit unit) {
    return pairText(pointer.x(), u',', pointer.y(), unit);
}

QString pictureSizeText(QSize size, CoordUnit unit) {
    return pairText(size.width(), u'*', size.height(), unit);
}

QString noPictureText(CoordUnit unit) {
    return unit == CoordUnit::Centimetres ? QStringLiteral("--,--cm") : QStringLiteral("---,---");
}

QString unitChangedText(CoordUnit unit) {
    return unit == CoordUnit::Centimetres ? QStringLiteral("cm") : QStringLiteral("Pixel");
}

QString colourText(QRgb colour) {
    char16_t text[16];
    char16_t* end = text;
    for (int component : {qRed(colour), qGreen(colour), qBlue(colour)}) {
        if (end != text) *end++ = u',';
        *end++ = u' ';
        end = putNumber(end, component);
    }
    return QString(reinterpret_cast<const QChar*>(text), end - text);
}

QString noColourText() {
    return QStringLiteral("---,---,---");
}

double barLength(int component) {
    return component * BarScale;
}

int barWidth(int component) {
    // Rounded to the nearest pixel: a full component fills the column's 91 pixels.
    return int(std::lround(barLength(component)));
}

QRgb onBackground(const QColor& colour, QRgb background) {
    const int a = colour.alpha();
    if (a == 255) return colour.rgb();
    auto mix = [a](int front, int back) { return (front * a + back * (255 - a) + 127) / 255; };
    return qRgb(mix(colour.red(), qRed(background)), mix(colour.green(), qGreen(background)),
                mix(colour.blue(), qBlue(background)));
}

QRgb shownPixel(const QImage& image, QPoint at, QRgb background) {
    if (!image.hasAlphaChannel()) return image.pixel(at) | 0xff000000u;
    return onBackground(image.pixelColor(at), background);
}

int magnifiedPixel(int pointer, int index, int boxSize, int zoom) {
    // The centre of the pointer's pixel (pointer + 1/2) lies on the box's middle line:
    // pointer + 1/2 - W/(2z) + (index + 1/2)/z, cut down, worked in whole numbers so that no
    // pixel slips to its neighbour through rounding.
    return pointer + floorDiv(zoom + 2 * index + 1 - boxSize, 2 * zoom);
}

// ---- Inspector -------------------------------------------------------------------------------

Inspector::Inspector(MainContext& context, QObject* parent)
    : QObject(parent),
      x_(context),
      beforeOtherEvents_(std::make_unique<BeforeOtherEvents>([this] { showHeldPointer(); })) {
    MainControls& c = x_.c;
    coordinatesCells_ = std::make_unique<LabelCells>(*c.label4);
    numbersCells_ = std::make_unique<LabelCells>(*c.label5);
    connect(c.label4, &ClickLabel::mousePressed, this, &Inspector::coordinatesPressed);
    connect(c.label5, &ClickLabel::mousePressed, this, &Inspector::numbersPressed);
    connect(c.label8, &ClickLabel::mousePressed, this, &Inspector::barsPressed);
    // Moves over the window's own background (outside every control) reach the form only when
    // it tracks the pointer; controls that track it keep their moves to themselves.
    x_.form.setMouseTracking(true);
    x_.form.installEventFilter(this);
    // The unit and the zoom are read on every move: kept here, and read again whenever a tag
    // changes.
    c.label4->installEventFilter(this);
    c.label6->installEventFilter(this);
    readTags();
}

Inspector::~Inspector() = default;

bool Inspector::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::DynamicPropertyChange) readTags();
    if (watched == &x_.form && event->type() == QEvent::MouseMove) noPictureMove();
    return QObject::eventFilter(watched, event);
}

void Inspector::timerEvent(QTimerEvent* event) {
    if (event->timerId() == held_.timerId())
        showHeldPointer();
    else
        QObject::timerEvent(event);
}

CoordUnit Inspector::unit() const {
    return unit_;
}

void Inspector::readTags() {
    unit_ = coordUnitFromTag(tagOf(x_.c.label4));
    zoom_ = qBound(1, tagOf(x_.c.label6).toInt(), 5);
}

void Inspector::noPictureMove() {
    showHeldPointer();
    MainControls& c = x_.c;
    // Every pointer move over the window's background lands here; an empty magnifier stays so.
    if (!magnifierEmpty_) {
        c.picture4->clearPicture();
        magnifierEmpty_ = true;
    }
    const QImage& picture = c.picture1->picture();
    c.label4->setText(picture.isNull() ? noPictureText(unit())
                                       : pictureSizeText(picture.size(), unit()));
    c.label5->setText(noColourText());
    for (Shape* bar : {c.shape2, c.shape4, c.shape3})
        bar->resize(0, bar->height());
}

void Inspector::pointerMoved(QMouseEvent* event) {
    if (x_.c.picture1->picture().isNull()) return;
    const QPointF at = event->position();
    const QPoint pointer(int(std::floor(at.x())), int(std::floor(at.y())));
    // The window system reports moves far more often than the screen shows frames. Within a
    // frame of the last place shown, the place is held back and shown when the frame is over
    // (or before anything else is handled), so the column works out one place per frame.
    if (event->spontaneous() && lastShown_.isValid() &&
        !lastShown_.hasExpired(frameInterval(x_.form))) {
        holdPointer(pointer);
        return;
    }
    showPointer(pointer);
}

void Inspector::holdPointer(QPoint pointer) {
    heldAt_ = pointer;
    if (held_.isActive()) return;
    held_.start(int(qMax<qint64>(0, frameInterval(x_.form) - lastShown_.elapsed())),
                Qt::PreciseTimer, this);
    QCoreApplication::instance()->installEventFilter(beforeOtherEvents_.get());
}

void Inspector::showHeldPointer() {
    if (!held_.isActive()) return;
    held_.stop();
    QCoreApplication::instance()->removeEventFilter(beforeOtherEvents_.get());
    showPointer(heldAt_);
}

void Inspector::showPointer(QPoint pointer) {
    MainControls& c = x_.c;
    lastShown_.start();
    if (c.picture1->picture().isNull()) return;
    coordinatesCells_->arm();
    numbersCells_->arm();
    // The pixel and the magnifier's rows below it, where the picture's last rows are still
    // being decoded.
    const int zoom = zoom_;
    if (x_.pictureRows && !x_.pictureRows(pointer.y() + c.picture4->height() / zoom + 2)) return;
    c.label4->setText(pointerText(pointer, unit()));

    // A pointer on the picture's very edge can report a place just outside it; there is no
    // pixel to read then, so the colour fields keep what they show.
    const QImage& shown = c.picture1->canvas();
    if (shown.valid(pointer)) {
        const QRgb colour = shownPixel(shown, pointer, c.picture1->background().rgb());
        c.label5->setText(colourText(colour));
        if (c.label5->isHidden()) setBars(colour);
    }
    paintMagnifier(pointer);
}

void Inspector::setBars(QRgb colour) {
    MainControls& c = x_.c;
    c.shape2->resize(barWidth(qRed(colour)), c.shape2->height());
    c.shape4->resize(barWidth(qBlue(colour)), c.shape4->height());
    c.shape3->resize(barWidth(qGreen(colour)), c.shape3->height());
}

void Inspector::paintMagnifier(QPoint pointer) {
    MainControls& c = x_.c;
    const QSize box = c.picture4->size();
    const int zoom = zoom_;
    const QImage& shown = c.picture1->canvas();
    QImage& canvas = c.picture4->canvas();
    if (canvas.format() != QImage::Format_RGB32) canvas.convertTo(QImage::Format_RGB32);
    const int width = qMin(box.width(), canvas.width());
    const int height = qMin(box.height(), canvas.height());
    // Where the rectangle reaches past the picture, the picture box's white background shows,
    // so no part of the last view is left behind.
    const QRgb background = c.picture1->background().rgb();
    // Box columns come in runs of `zoom` that show one picture column each, but for the first
    // and the last, which the box's sides may cut.
    const int first = magnifiedPixel(pointer.x(), 0, box.width(), zoom);
    int firstCount = 0;
    while (firstCount < width &&
           magnifiedPixel(pointer.x(), firstCount, box.width(), zoom) == first)
        ++firstCount;
    const int inner = (width - firstCount) / zoom;
    const int lastCount = width - firstCount - inner * zoom;
    // An opaque picture's rows are read directly; others go through the pixel's colour.
    const bool direct = shown.format() == QImage::Format_RGB32;
    const bool packed = shown.format() == QImage::Format_RGB888;
    const auto limit = unsigned(shown.width());
    uchar* const bits = canvas.bits();  // detached once, not on every row
    const qsizetype stride = canvas.bytesPerLine();
    const QRgb* previous = nullptr;  // the row above, and the picture row it shows
    int previousSy = 0;
    for (int j = 0; j < height; ++j) {
        const int sy = magnifiedPixel(pointer.y(), j, box.height(), zoom);
        auto* line = reinterpret_cast<QRgb*>(bits + j * stride);
        // Enlarged, each picture row fills several rows of the box: built once, then copied.
        if (previous && sy == previousSy) {
            std::copy(previous, previous + width, line);
            continue;
        }
        previous = line;
        previousSy = sy;
        if (sy < 0 || sy >= shown.height()) {
            std::fill(line, line + width, background);
            continue;
        }
        const uchar* from = shown.constScanLine(sy);
        const auto row = [&](auto read) {
            fillRowAtZoom(zoom, line, first, firstCount, inner, lastCount, limit, background, read);
        };
        if (direct) {
            row([from](int sx) { return reinterpret_cast<const QRgb*>(from)[sx] | 0xff000000u; });
        } else if (packed) {
            row([from](int sx) {
                const uchar* rgb = from + 3 * sx;
                return qRgb(rgb[0], rgb[1], rgb[2]);
            });
        } else {
            row([&](int sx) { return shownPixel(shown, QPoint(sx, sy), background); });
        }
    }
    magnifierEmpty_ = false;
    c.picture4->update(c.picture4->inside());
}

void Inspector::coordinatesPressed(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) return;  // the label's help text
    MainControls& c = x_.c;
    const CoordUnit next = unit() == CoordUnit::Pixels ? CoordUnit::Centimetres : CoordUnit::Pixels;
    setTag(c.label4, next == CoordUnit::Centimetres ? QStringLiteral("cm") : QStringLiteral("Px"));
    c.label4->setText(unitChangedText(next));
}

void Inspector::numbersPressed(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    x_.c.label5->hide();
    x_.startS(GraphModeLine);
}

void Inspector::barsPressed(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;  // other buttons give the help text
    x_.c.label5->show();
    x_.startS(NumberModeLine);
}

}  // namespace mofu
