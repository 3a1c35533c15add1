#pragma once
// Paints a boxed one-line label (a coordinates or colour field that changes on every pointer
// move) from glyphs drawn once, instead of laying its text out anew on each paint.
//
// The label stays a QLabel: its text, size hint and accessible name are QLabel's own. Only its
// paint is taken over, and only where the result is the label's own pixels: the empty box and
// each character at each sub-pixel place are drawn once by Qt, exactly as the label draws them,
// and a text is put together by copying them. A text whose glyphs would touch the same pixel
// column, a character the label's font kerns, a label with a style sheet, a scaled screen or a
// disabled label is left to QLabel.

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPalette>
#include <QRect>
#include <QString>
#include <array>
#include <deque>
#include <memory>
#include <vector>

class QLabel;
class QStyle;

namespace mofu {

class LabelCells : public QObject {
public:
    explicit LabelCells(QLabel& label, QObject* parent = nullptr);
    ~LabelCells() override;

    // Takes over the label's paint from now on. Until then QLabel paints it, so that a start
    // that is never followed by a pointer move pays nothing for the glyphs.
    void arm();

    // Draws the box and the glyphs for the label's present look; false where its look is one
    // that is left to QLabel. Runs by itself after arm() and after a change of the look.
    bool prepareNow();

    // The label's pixels for `text` as QLabel paints them, or a null image where the label's
    // look or the text is one that is left to QLabel, or where the glyphs for its present look
    // are still to be drawn. Kept until the next call.
    const QImage& compose(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the label's pixels depend on besides its text.
    struct Look {
        QFont font;
        qint64 palette = 0;
        int dpi = 0;
        QSize size;
        QRect contents;
        int frame = 0;  // shape, shadow and widths in one number
        int alignment = 0;
        const QStyle* style = nullptr;
        bool operator==(const Look& o) const;
    };
    struct Ink {
        int x;  // from the pen's whole pixel
        int y;
        QRgb colour;
    };
    struct Cell {
        int advance = 0;        // in 64ths of a pixel
        std::vector<Ink> inks;  // the pixels its glyph changes, as QLabel paints them
        int left = 0;           // the first and last columns of its inks
        int right = -1;
        bool usable = false;  // false: a text with it is left to QLabel
    };

    Look lookNow() const;
    bool prepare();
    void schedulePreparation();
    const Cell* cell(QChar c, int phase);
    Cell drawn(QChar c, int phase) const;
    static bool sameInks(const std::vector<Ink>& a, const std::vector<Ink>& b);
    int kerning(QChar a, QChar b);

    QLabel& label_;
    Look look_;
    bool armed_ = false;
    bool prepared_ = false;
    bool preparing_ = false;
    bool usable_ = false;
    QImage empty_;   // the box without text
    QImage pixels_;  // the last text put together
    QString pixelsText_;
    struct Placed {
        const Cell* cell;
        int whole;  // its pen's whole pixel
    };
    std::vector<Placed> placed_;  // the glyphs of the text being put together
    std::vector<uchar> inked_;    // which pixels of pixels_ a glyph has changed
    QImage none_;
    std::array<int, 64> samePlace_{};  // for each 64th of a pixel, the first that draws alike
    std::deque<Cell> cells_;           // in the order drawn
    std::vector<int> cellAt_;          // for each printable character and 64th of a pixel, or -1
    std::vector<int> kerning_;         // for each pair of printable characters, in 64ths of a pixel
};

}  // namespace mofu
