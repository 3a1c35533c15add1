#include "viewer/size_display.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/errors.h"
#include "platform/files.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"

namespace mofu {

SizeDisplay::SizeDisplay(MainContext& context, QObject* parent) : QObject(parent), x_(context) {
    connect(x_.c.label3, &ClickLabel::textChanged, this, &SizeDisplay::labelChanged);
    connect(x_.c.label3, &ClickLabel::mousePressed, this, &SizeDisplay::labelPressed);
    connect(x_.c.picture6, &PictureBox::mousePressed, this, &SizeDisplay::gaugePressed);
}

void SizeDisplay::showSize(qint64 bytes, SizeFormat format) {
    x_.c.label3->setText(sizeText(bytes, tagOf(x_.c.label3), format));
}

void SizeDisplay::showEmpty() {
    x_.c.label3->setText(emptySizeText(tagOf(x_.c.label3)));
}

void SizeDisplay::labelChanged() {
    const bool total = x_.allSize && x_.allSize() == 1;
    const QString text = x_.c.label3->text();
    const QString prefixed = withTotalPrefix(text, total);
    if (prefixed != text) x_.c.label3->setText(prefixed);
}

void SizeDisplay::clearGauge() {
    x_.c.picture6->clearPicture();
}

void SizeDisplay::paintGauge(qint64 bytes) {
    PictureBox* box = x_.c.picture6;
    const QImage& gauge = x_.c.picture7->picture();
    const int columns = qMin(gaugeColumns(bytes), box->width());
    QImage& canvas = box->canvas();
    QPainter p(&canvas);
    p.drawImage(QPoint(0, 0), gauge, QRect(0, 0, columns, box->height()));
    p.end();
    box->update();
}

void SizeDisplay::labelPressed(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) return;  // the help text
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::ControlModifier) {
        x_.c.label3->hide();
        x_.startS(QStringLiteral(
            "*01ファイルサイズを*Reフロッピーディスクサイズによって表示するよ。*16"));
        return;
    }
    changeUnit();
}

void SizeDisplay::gaugePressed(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;  // other buttons give the help text
    x_.c.label3->show();
    x_.startS(QStringLiteral("*01ファイルサイズを数字によって表示するよ。"));
}

void SizeDisplay::changeUnit() {
    ClickLabel* label = x_.c.label3;
    const QString unit = nextUnit(tagOf(label));
    setTag(label, unit);
    x_.startS(unitChangeLine(unit));
    if (label->text().startsWith(QStringLiteral("--"))) {
        label->setText(emptySizeText(unit));
        return;
    }

    // Sizes anew: every entry of the list in the summing mode, else the file on show.
    QStringList names;
    if (x_.allSize && x_.allSize() != 0) {
        for (int i = 0; i < x_.c.file1->count(); ++i)
            names << x_.c.file1->entry(i);
    } else {
        names << x_.s.currentFile;
    }
    qint64 total = 0;
    for (const QString& name : names) {
        Status status;
        const qint64 length = files::fileLength(x_.s.folderPath + name, &status);
        if (status.error == ErrFileNotFound || status.error == ErrPathNotFound) {
            x_.startS(
                QStringLiteral("*04ファイルが見つからないよ…。*Re*03別のアプリケーションで、*"
                               "Re削除しかりしていないかな？"));
            x_.c.file1->refresh();
            return;
        }
        if (!status) {
            x_.fail(15, status.error, std::nullopt);
            return;
        }
        total += length;
    }
    showSize(total, SizeFormat::AfterUnitChange);
}

}  // namespace mofu
