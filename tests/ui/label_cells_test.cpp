// The coordinates and colour fields, painted from kept glyphs, look exactly as QLabel paints
// them, whatever the text, palette or size; where they cannot, QLabel paints them.

#include <QAccessible>
#include <QLabel>
#include <QtTest>
#include <functional>

#include "viewer/label_cells.h"
#include "window/fonts.h"

using namespace mofu;

namespace {

enum Path { Kept, ByQLabel, Either };

// A field as the main window makes it: boxed, sunken, centred, filled.
struct Field {
    QWidget window;
    QLabel* label = new QLabel(&window);

    explicit Field(QSize size = QSize(91, 21)) {
        window.setFont(uiFont());
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Box);
        label->setFrameShadow(QFrame::Sunken);
        label->setAutoFillBackground(true);
        label->resize(size);
    }
};

QImage byQLabel(QLabel& label) {
    return label.grab().toImage();
}

}  // namespace

class LabelCellsTest : public QObject {
    Q_OBJECT

private slots:
    void sameAsQLabel_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("path");
        // Odd and even widths, every digit, the blanks before the colour numbers.
        const char* const texts[] = {"0,0",        "1,2",      "12,34",       "1199,899",
                                     "13*10cm",    " 0, 0, 0", "---,---",     " 255, 128, 0",
                                     "--,--cm",    "7,8",      "---,---,---", "9876543210",
                                     " 31, 64, 97"};
        for (const char* text : texts) {
            QTest::addRow("%s", text) << QString(text) << false << true << int(Kept);
            QTest::addRow("%s, dark", text) << QString(text) << true << true << int(Kept);
        }
        QTest::newRow("disabled") << "12,34" << false << false << int(ByQLabel);
        // Not drawn by the column on a move; either path, the same pixels.
        QTest::newRow("Pixel") << "Pixel" << false << true << int(Either);
        QTest::newRow("cm") << "cm" << false << true << int(Either);
        QTest::newRow("****") << "****" << false << true << int(Either);
        QTest::newRow("640*480") << "640*480" << false << true << int(Either);
        QTest::newRow("too wide") << "12345678901234567890" << false << true << int(ByQLabel);
        QTest::newRow("rich") << "<b>1</b>" << false << true << int(ByQLabel);
    }

    void sameAsQLabel() {
        QFETCH(QString, text);
        QFETCH(bool, dark);
        QFETCH(bool, enabled);
        QFETCH(int, path);
        Field f;
        if (dark) {
            QPalette palette;
            palette.setColor(QPalette::Window, QColor(40, 40, 44));
            palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
            f.window.setPalette(palette);
        }
        f.label->setEnabled(enabled);
        f.label->setText(text);
        const QImage theirs = byQLabel(*f.label);

        LabelCells cells(*f.label);
        cells.arm();
        QCoreApplication::processEvents();  // the glyphs are drawn when the loop is idle
        const bool kept = !cells.compose(text).isNull();
        QCOMPARE(byQLabel(*f.label), theirs);
        if (path != Either) QCOMPARE(kept, path == Kept);
        // Painted from kept glyphs or not, a screen reader reads the label's text.
        if (kept) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(f.label);
            QVERIFY(face);
            QCOMPARE(face->text(QAccessible::Name), text);
        }
    }

    void followsTheLabelsLook_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("path");
        QTest::newRow("size") << 0 << int(Either);
        QTest::newRow("font") << 1 << int(Either);
        QTest::newRow("palette") << 2 << int(Kept);
        QTest::newRow("alignment") << 3 << int(Either);
    }

    void followsTheLabelsLook() {
        // After a change of the label's look the box and the glyphs are drawn again: the kept
        // pixels never outlive the look they were drawn for.
        QFETCH(int, change);
        QFETCH(int, path);
        const std::function<void(Field&)> changes[] = {
            [](Field& f) { f.label->resize(120, 30); },
            [](Field& f) { f.window.setFont(uiFont(12)); },
            [](Field& f) {
                QPalette palette;
                palette.setColor(QPalette::Window, Qt::yellow);
                palette.setColor(QPalette::WindowText, Qt::blue);
                f.window.setPalette(palette);
            },
            [](Field& f) { f.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter); },
        };
        Field ours;
        Field theirs;
        LabelCells cells(*ours.label);
        cells.arm();
        QCoreApplication::processEvents();
        ours.label->setText("12,34");
        theirs.label->setText("12,34");
        QVERIFY(!cells.compose("12,34").isNull());
        // Until the new glyphs are drawn, QLabel paints; after, the kept glyphs do.
        changes[change](ours);
        changes[change](theirs);
        QCOMPARE(byQLabel(*ours.label), byQLabel(*theirs.label));
        QCoreApplication::processEvents();
        for (const char* text : {"12,34", " 1, 22, 133"}) {
            ours.label->setText(text);
            theirs.label->setText(text);
            QCOMPARE(byQLabel(*ours.label), byQLabel(*theirs.label));
            if (path == Kept) QVERIFY(!cells.compose(text).isNull());
        }
    }
};

QTEST_MAIN(LabelCellsTest)
#include "label_cells_test.moc"
