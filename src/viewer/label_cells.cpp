#include "viewer/label_cells.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cstring>

namespace mofu {

namespace {

int floorDiv(int a, int b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

constexpr int Unknown = INT_MIN;

int in64ths(qreal pixels) {
    return int(std::lround(pixels * 64));
}

// Texts of every kind the column shows, each checked against QLabel's own paint before the
// label's glyphs are trusted.
const char* const Probes[] = {"0123456789",  " 255, 128, 0", "--,--cm", "1234*5678",
                              "---,---,---", "7,8",          "13*10cm"};

// Roles whose colours the box and its text are drawn with.
constexpr QPalette::ColorRole FrameRoles[] = {QPalette::Light, QPalette::Midlight, QPalette::Dark,
                                              QPalette::Mid,   QPalette::Shadow,   QPalette::Base};

QImage opaqueRender(QWidget& widget, int dpi) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const int perMetre = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(perMetre);
    image.setDotsPerMeterY(perMetre);
    widget.render(&image);
    return image;
}

bool allOpaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255) return false;
    }
    return true;
}

}  // namespace

bool LabelCells::sameInks(const std::vector<Ink>& a, const std::vector<Ink>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const Ink& p, const Ink& q) {
               return p.x == q.x && p.y == q.y && p.colour == q.colour;
           });
}

namespace {

void copyLook(const QLabel& from, QLabel& to) {
    // Inherited from the label's window; the twin has none, so every part is set.
    QFont font = from.font();
    font.setResolveMask(QFont::AllPropertiesResolved);
    to.setFont(font);
    QPalette palette = from.palette();
    palette.setResolveMask(~QPalette::ResolveMask(0));
    to.setPalette(palette);
    to.setFrameShape(from.frameShape());
    to.setFrameShadow(from.frameShadow());
    to.setLineWidth(from.lineWidth());
    to.setMidLineWidth(from.midLineWidth());
    to.setAlignment(from.alignment());
    to.setMargin(from.margin());
    to.setIndent(from.indent());
    to.setContentsMargins(from.contentsMargins());
    to.setAutoFillBackground(from.autoFillBackground());
    to.setBackgroundRole(from.backgroundRole());
    to.setForegroundRole(from.foregroundRole());
    to.setTextFormat(Qt::PlainText);
    to.setLayoutDirection(from.layoutDirection());
    to.resize(from.size());
}

}  // namespace

bool LabelCells::Look::operator==(const Look& o) const {
    return palette == o.palette && dpi == o.dpi && size == o.size && contents == o.contents &&
           frame == o.frame && alignment == o.alignment && style == o.style && font == o.font;
}

LabelCells::LabelCells(QLabel& label, QObject* parent) : QObject(parent), label_(label) {
    label_.installEventFilter(this);
}

LabelCells::~LabelCells() = default;

LabelCells::Look LabelCells::lookNow() const {
    Look look;
    look.font = label_.font();
    look.palette = label_.palette().cacheKey();
    look.dpi = label_.logicalDpiY();
    look.size = label_.size();
    const int m = label_.margin();
    look.contents = label_.contentsRect().adjusted(m, m, -m, -m);
    look.frame = label_.frameShape() | label_.frameShadow() << 8 | label_.lineWidth() << 16 |
                 label_.midLineWidth() << 24;
    look.alignment = int(label_.alignment());
    look.style = label_.style();
    return look;
}

void LabelCells::arm() {
    if (armed_) return;
    armed_ = true;
    // Every paint covers the label, so Qt need not fill its background first.
    if (label_.autoFillBackground() && label_.styleSheet().isEmpty())
        label_.setAttribute(Qt::WA_OpaquePaintEvent);
    schedulePreparation();
}

void LabelCells::schedulePreparation() {
    // Drawing the glyphs takes a few milliseconds: done when the event loop is idle, not in
    // the paint of a move, which QLabel paints meanwhile (to the same pixels).
    if (preparing_) return;
    preparing_ = true;
    QTimer::singleShot(0, this, [this] {
        preparing_ = false;
        if (!prepared_ || !(lookNow() == look_)) prepareNow();
    });
}

bool LabelCells::prepareNow() {
    look_ = lookNow();
    prepared_ = true;
    usable_ = prepare();
    pixelsText_.clear();
    pixels_ = QImage();
    return usable_;
}

bool LabelCells::eventFilter(QObject* watched, QEvent* event) {
    if (!armed_ || watched != &label_ || event->type() != QEvent::Paint) return false;
    const QRect r = static_cast<QPaintEvent*>(event)->rect();
    const QImage& pixels = compose(label_.text());
    QPainter p(&label_);
    if (!pixels.isNull()) {
        p.drawImage(r.topLeft(), pixels, r);
        return true;
    }
    // QLabel paints this one, over the background Qt would have filled.
    if (label_.testAttribute(Qt::WA_OpaquePaintEvent)) {
        p.fillRect(r, label_.palette().brush(label_.backgroundRole()));
        if (!label_.autoFillBackground() || !label_.styleSheet().isEmpty()) {
            // A look of the style's own: Qt paints the background again from the next frame.
            label_.setAttribute(Qt::WA_OpaquePaintEvent, false);
            label_.update();
        }
    }
    return false;
}

const QImage& LabelCells::compose(const QString& text) {
    // Where the label cannot be painted here, QLabel paints it: a style sheet or another style,
    // a disabled label (its look is the style's), a scaled screen, rich text.
    if (!label_.isEnabled() || !label_.styleSheet().isEmpty() ||
        label_.devicePixelRatioF() != 1.0 || label_.textFormat() == Qt::RichText ||
        label_.hasScaledContents() || label_.wordWrap())
        return none_;
    if (!prepared_ || !(lookNow() == look_)) {
        schedulePreparation();
        return none_;
    }
    if (!usable_ || text.isEmpty()) return none_;
    if (!pixels_.isNull() && text == pixelsText_) return pixels_;

    const QRect& cr = look_.contents;
    // As QPainter centres one line: the text's advance, summed in 64ths of a pixel as the
    // layout sums it, and its start rounded half up to a 64th.
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const Cell* c = cell(text[i], 0);
        if (!c) return none_;
        width += c->advance;
        if (i + 1 < text.size()) width += kerning(text[i], text[i + 1]);
    }
    int pen = 0;
    const Qt::Alignment h = QStyle::visualAlignment(label_.layoutDirection(), label_.alignment()) &
                            Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignHCenter)
        pen = floorDiv(2 * 64 * cr.x() + 64 * cr.width() - width + 1, 2);
    else if (h & Qt::AlignRight)
        pen = 64 * (cr.x() + cr.width()) - width;
    else
        pen = 64 * cr.x();

    if (pixels_.isNull() || pixels_.size() != empty_.size()) pixels_ = empty_.copy();
    std::memcpy(pixels_.bits(), empty_.constBits(), size_t(empty_.sizeInBytes()));
    pixelsText_.clear();
    // Glyphs that would change the same pixel blend in QLabel's paint; such a text is left to it.
    // Glyphs apart by whole columns cannot; others are checked pixel by pixel.
    placed_.clear();
    bool apart = true;
    int inkedTo = INT_MIN;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int whole = floorDiv(pen, 64);
        const Cell* c = cell(text[i], pen - 64 * whole);
        if (!c) return none_;
        if (!c->inks.empty()) {
            if (whole + c->left < cr.left() || whole + c->right > cr.right()) return none_;
            apart = apart && whole + c->left > inkedTo;
            inkedTo = std::max(inkedTo, whole + c->right);
            placed_.push_back({c, whole});
        }
        pen += c->advance;
        if (i + 1 < text.size()) pen += kerning(text[i], text[i + 1]);
    }
    const int columns = pixels_.width();
    if (!apart) inked_.assign(size_t(columns * pixels_.height()), 0);
    auto* bits = reinterpret_cast<QRgb*>(pixels_.bits());
    const int stride = int(pixels_.bytesPerLine() / 4);
    for (const Placed& glyph : placed_) {
        for (const Ink& ink : glyph.cell->inks) {
            const int x = glyph.whole + ink.x;
            if (!apart) {
                uchar& done = inked_[size_t(ink.y * columns + x)];
                if (done) return none_;
                done = 1;
            }
            bits[ink.y * stride + x] = ink.colour;
        }
    }
    pixelsText_ = text;
    return pixels_;
}

bool LabelCells::prepare() {
    cells_.clear();
    cellAt_.clear();
    kerning_.clear();
    empty_ = QImage();
    if (look_.style != QApplication::style() || look_.contents.isEmpty()) return false;
    const QPalette& palette = label_.palette();
    for (QPalette::ColorRole role : FrameRoles)
        if (palette.brush(QPalette::Active, role) != palette.brush(QPalette::Inactive, role))
            return false;
    for (QPalette::ColorRole role : {label_.backgroundRole(), label_.foregroundRole()})
        if (palette.brush(QPalette::Active, role) != palette.brush(QPalette::Inactive, role))
            return false;

    QLabel twin;
    copyLook(label_, twin);
    if (twin.logicalDpiY() != look_.dpi) return false;
    const QImage empty = opaqueRender(twin, look_.dpi);
    if (!allOpaque(empty)) return false;
    empty_ = empty.convertToFormat(QImage::Format_RGB32);

    // A glyph is copied to any column inside the box: the rows it may ink must look the same
    // across the box.
    const QRect& cr = look_.contents;
    for (int y = 0; y < empty_.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(empty_.constScanLine(y));
        if (!std::all_of(line + cr.left(), line + cr.right() + 1,
                         [&](QRgb p) { return p == line[cr.left()]; }))
            return false;
    }

    // Qt draws a font's glyphs at a few sub-pixel places only: the 64ths of a pixel that draw
    // glyphs of several shapes alike share their cells.
    std::vector<Cell> last;
    for (int phase = 0; phase < 64; ++phase) {
        std::vector<Cell> now;
        for (QChar c : {u'0', u'4', u'7'})
            now.push_back(drawn(c, phase));
        const bool same = phase > 0 && std::equal(now.begin(), now.end(), last.begin(),
                                                  [](const Cell& a, const Cell& b) {
                                                      return sameInks(a.inks, b.inks);
                                                  });
        samePlace_[size_t(phase)] = same ? samePlace_[size_t(phase - 1)] : phase;
        last = std::move(now);
    }

    usable_ = true;
    bool checked = false;
    for (const char* probe : Probes) {
        const QString text = QString::fromLatin1(probe);
        const QImage& ours = compose(text);
        if (ours.isNull()) continue;
        twin.setText(text);
        if (opaqueRender(twin, look_.dpi).convertToFormat(QImage::Format_RGB32) != ours) {
            usable_ = false;
            return false;
        }
        checked = true;
    }
    pixelsText_.clear();
    if (!checked) return false;
    // The characters the column shows, at every sub-pixel place and next to each other, drawn
    // now rather than one by one over the moves that first need them.
    const QString shown = QStringLiteral("0123456789, -*cm");
    for (QChar c : shown)
        for (int phase = 0; phase < 64; ++phase)
            if (samePlace_[size_t(phase)] == phase) cell(c, phase);
    for (QChar a : shown)
        for (QChar b : shown)
            kerning(a, b);
    return true;
}

const LabelCells::Cell* LabelCells::cell(QChar c, int phase) {
    // Only plain printable characters; '&' and '<' may mean something to a label.
    if (c.unicode() < 0x20 || c.unicode() > 0x7e || c == u'&' || c == u'<') return nullptr;
    const size_t key = size_t(c.unicode() - 0x20) * 64 + size_t(samePlace_[size_t(phase)]);
    if (cellAt_.empty()) cellAt_.assign(95 * 64, -1);
    if (cellAt_[key] >= 0) {
        const Cell& found = cells_[size_t(cellAt_[key])];
        return found.usable ? &found : nullptr;
    }
    cellAt_[key] = int(cells_.size());
    Cell& made = cells_.emplace_back();
    made = drawn(c, phase);
    const QFontMetricsF metrics(look_.font, &label_);
    made.advance = in64ths(metrics.horizontalAdvance(QString(c)));
    return made.usable ? &made : nullptr;
}

LabelCells::Cell LabelCells::drawn(QChar c, int phase) const {
    // Drawn alone at the phase, where the box's middle lies, as QLabel draws a line of text.
    Cell made;
    made.left = INT_MAX;
    const QRect& cr = look_.contents;
    const int origin = cr.x() + cr.width() / 2 - 4;
    QImage image = empty_.copy();
    {
        QPainter p(&image);
        p.setFont(look_.font);
        const QPalette& palette = label_.palette();
        p.setPen(QPen(palette.brush(QPalette::Active, label_.foregroundRole()), 1));
        const Qt::Alignment v = label_.alignment() & Qt::AlignVertical_Mask;
        p.drawText(QRectF(origin + phase / 64.0, cr.y(), 4 * cr.width(), cr.height()),
                   int(v | Qt::AlignLeft), QString(c));
    }
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(empty_.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (a[x] == b[x]) continue;
            // Ink that reached the frame was drawn over it, not over the box's background.
            if (x < cr.left() || x > cr.right()) return Cell();
            made.inks.push_back({x - origin, y, a[x]});
            made.left = std::min(made.left, x - origin);
            made.right = std::max(made.right, x - origin);
        }
    }
    made.usable = true;
    return made;
}

int LabelCells::kerning(QChar a, QChar b) {
    // Only pairs of characters that have cells are asked for.
    const size_t key = size_t(a.unicode() - 0x20) * 95 + size_t(b.unicode() - 0x20);
    if (kerning_.empty()) kerning_.assign(95 * 95, Unknown);
    if (kerning_[key] != Unknown) return kerning_[key];
    const Cell* first = cell(a, 0);
    const Cell* second = cell(b, 0);
    if (!first || !second) return 0;  // such a text is left to QLabel anyway
    const QFontMetricsF metrics(look_.font, &label_);
    return kerning_[key] = in64ths(metrics.horizontalAdvance(QString(a) + b)) - first->advance -
                           second->advance;
}

}  // namespace mofu
