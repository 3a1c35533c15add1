#include "viewer/picture_view.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>

#include "platform/errors.h"
#include "platform/files.h"
#include "speech/speech_engine.h"
#include "viewer/animation.h"
#include "viewer/decoder.h"
#include "viewer/inspector.h"
#include "viewer/prefetch.h"
#include "viewer/row_decode.h"
#include "viewer/size_display.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"

namespace mofu {

namespace {

constexpr int AnnouncedLength = 50;
constexpr int NeighboursLater = 150;   // ms without a paint before the neighbours are decoded
constexpr int RowsCheckInterval = 16;  // ms between looks for the end of a picture's decode
constexpr int PreviewUnpainted = 250;  // ms a preview that is not painted waits for its final rows

void restoreArrow() {
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

}  // namespace

PictureView::PictureView(MainContext& context, SizeDisplay& size, QObject* parent)
    : QObject(parent), x_(context), size_(size) {
    // The neighbours are decoded once the picture is on the screen, so that their decoding
    // neither delays its painting nor adds to the memory it is painted with; a picture box
    // that does not paint (hidden, or the file broken) starts them after a moment.
    neighbours_.setSingleShot(true);
    connect(&neighbours_, &QTimer::timeout, this, &PictureView::decodeNeighbours);
    x_.c.picture1->installEventFilter(this);
    rowsCheck_.setInterval(RowsCheckInterval);
    connect(&rowsCheck_, &QTimer::timeout, this, &PictureView::checkRows);
}

PictureView::~PictureView() = default;

bool PictureView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == x_.c.picture1 && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        pointer_ = move->buttons() == Qt::NoButton ? move->position() : QPointF(-1, -1);
    } else if (watched == x_.c.picture1 && event->type() == QEvent::Leave) {
        pointer_ = QPointF(-1, -1);
    }
    if (event->type() == QEvent::Paint && watched == x_.c.picture1) {
        // Rows past the first frame are painted once decoded: a drag or a larger window waits
        // for the rows it uncovers, never for the whole picture.
        if (rows_) {
            rows_->waitFor(static_cast<QPaintEvent*>(event)->rect().bottom() + 1);
            if (rows_->previewShown()) previewPainted_ = true;
        }
        if (neighbours_.isActive()) neighbours_.start(0);  // runs after this paint
    }
    return QObject::eventFilter(watched, event);
}

QString PictureView::loadedLine(const QString& name) {
    const QString shown =
        name.size() > AnnouncedLength ? name.left(AnnouncedLength) + QStringLiteral("...") : name;
    return QStringLiteral("*10") + literalSpeech(shown) +
           QStringLiteral("*Reっていうファイルを読み込んだよ。*01");
}

bool PictureView::pictureLoaded() const {
    return !x_.c.picture1->picture().isNull();
}

QString PictureView::sizeLabelText(const QSize& size) const {
    return pictureSizeText(size, coordUnitFromTag(tagOf(x_.c.label4)));
}

void PictureView::noPictureMove() {
    if (x_.noPictureMove) x_.noPictureMove();
}

void PictureView::load(const QString& name, qint64 selectionTotal) {
    MainControls& c = x_.c;
    MainState& s = x_.s;
    s.currentFile = name;
    c.picture1->move(0, 0);

    const QString path = s.folderPath + name;
    // The picture left behind is decoded no further.
    rows_.reset();
    rowsCheck_.stop();
    neighboursWaiting_ = false;
    previewPainted_ = false;
    previewShown_.invalidate();
    rowsShown_ = -1;
    DecodedPicture decoded;
    std::unique_ptr<RowDecode> rows = RowDecode::takeBegun(path);
    if (!rows && !Prefetcher::shared().holdsOrDecodes(path))
        rows = std::make_unique<RowDecode>(path);
    if (!rows) {
        decoded = Prefetcher::shared().load(path);
    } else {
        Prefetcher::shared().showing(path);
        // The rows the viewport shows first; the worker goes on with the rest.
        rows->waitFor(qMax(1, c.picture5->height()));
        if (rows->finished()) {
            decoded = rows->result();
        } else {
            decoded = DecodedPicture(rows->picture(), ErrNone);
            if (rows->previewShown()) previewShown_.start();
            rows_ = std::move(rows);
            rowsCheck_.start();
        }
    }
    // A picture opened alone (named at start) is not followed by its neighbours until the user
    // moves on in the list: a large photograph's neighbours would double what it costs to show.
    if (browsing_) neighbours_.start(NeighboursLater);
    browsing_ = true;
    if (decoded.error == ErrFileNotFound || decoded.error == ErrPathNotFound) {
        vanished();
        return;
    }
    if (decoded.error == ErrInvalidPicture || decoded.error == ErrInvalidPictureType ||
        decoded.error == ErrDecoderFailure) {
        broken(name);
        return;
    }
    if (decoded.error != 0) {
        restoreArrow();
        x_.fail(5, decoded.error, std::nullopt);
        return;
    }

    c.picture1->setPicture(decoded.image);
    // The overview is drawn from the whole picture, once its last row is in.
    c.image1->setPicture(rows_ ? QImage() : decoded.image);
    playIn(c.picture1, decoded.animation);
    decoded.image = QImage();  // the picture box and the overview share the one copy
    c.picture5->setToolTip(name);
    c.label7->setText(name);
    size_.clearGauge();
    noPictureMove();
    c.label4->setText(sizeLabelText(c.picture1->picture().size()));

    qint64 figure = selectionTotal;
    if (!x_.allSize || x_.allSize() == 0) {
        Status status;
        figure = files::fileLength(path, &status);
        if (status.error == ErrFileNotFound || status.error == ErrPathNotFound) {
            vanished();
            return;
        }
        if (!status) {
            restoreArrow();
            x_.fail(5, status.error, std::nullopt);
            return;
        }
    }
    size_.showSize(figure);
    size_.paintGauge(figure);

    if (s.sayLoaded)
        x_.startS(loadedLine(name));
    else
        s.sayLoaded = true;  // exactly one load goes unannounced
    s.fileChosen = true;
    restoreArrow();
}

bool PictureView::needRows(int rows) {
    if (rows_) {
        // The whole picture is wanted (the full view, a copy, a file): its final pixels, not a
        // preview's. Any other reader is content with what the screen shows.
        if (rows == INT_MAX) rows_->allowOverwrite();
        rows_->waitFor(rows);
        if (rows_->finished()) rowsDone();
    }
    return pictureLoaded();
}

void PictureView::checkRows() {
    if (!rows_) return;
    if (rows_->finished()) {
        rowsDone();
        return;
    }
    // Nothing of the picture is read here: the preview may be overwritten from now on, and the
    // next paint waits for the final rows it shows.
    if (rows_->wantsToOverwrite() && (previewPainted_ || !previewShown_.isValid() ||
                                      previewShown_.hasExpired(PreviewUnpainted))) {
        rows_->allowOverwrite();
        rowsShown_ = 0;
    }
    // The final rows replace the preview on the screen as they come.
    if (rowsShown_ >= 0 && rows_->rows() > rowsShown_) {
        PictureBox* picture = x_.c.picture1;
        picture->update(QRect(0, rowsShown_, picture->width(), rows_->rows() - rowsShown_));
        rowsShown_ = rows_->rows();
    }
}

void PictureView::rowsDone() {
    const DecodedPicture done = rows_->result();
    const bool overPreview = previewShown_.isValid();
    rows_.reset();
    rowsCheck_.stop();
    previewShown_.invalidate();
    rowsShown_ = -1;
    MainControls& c = x_.c;
    if (done.error == ErrNone) {
        // Over a preview the box is given the picture again, so that nothing it made of the
        // preview (a canvas of its own, a part not yet painted over) outlives it.
        if (overPreview || done.image.constBits() != c.picture1->picture().constBits())
            c.picture1->setPicture(done.image);
        c.image1->setPicture(done.image);
        if (overPreview) showPointerAgain();
        if (neighboursWaiting_) decodeNeighbours();
        return;
    }
    // Its last rows showed the file broken (or gone): as if the load had found it so.
    if (done.error == ErrFileNotFound || done.error == ErrPathNotFound) {
        vanished();
    } else if (done.error == ErrInvalidPicture || done.error == ErrInvalidPictureType ||
               done.error == ErrDecoderFailure) {
        broken(x_.s.currentFile);
    } else {
        restoreArrow();
        x_.fail(5, done.error, std::nullopt);
    }
}

// The colour and magnifier of the pointer were read from the preview: they are read again from
// the final pixels, as if the pointer had moved where it is.
void PictureView::showPointerAgain() {
    PictureBox* picture = x_.c.picture1;
    if (pointer_.x() < 0) return;  // not over the picture, or dragging it
    QMouseEvent move(QEvent::MouseMove, pointer_, picture->mapToGlobal(pointer_), Qt::NoButton,
                     Qt::NoButton, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(picture, &move);
}

void PictureView::decodeNeighbours() {
    // The picture on show is finished first: two decodes at once would slow both.
    neighboursWaiting_ = rows_ != nullptr;
    if (neighboursWaiting_) return;
    // The list's neighbours of the focused entry, the one in the direction of the last step
    // first, decoded while the user looks at this one.
    const FileList* list = x_.c.file1;
    const int at = list->currentIndex();
    if (at < 0) return;
    const bool up = at < lastIndex_;
    lastIndex_ = at;
    QStringList wanted;
    for (const int i : {up ? at - 1 : at + 1, up ? at + 1 : at - 1})
        if (i >= 0 && i < list->count()) wanted << x_.s.folderPath + list->entry(i);
    Prefetcher::shared().want(wanted);
}

void PictureView::broken(const QString& name) {
    MainControls& c = x_.c;
    restoreArrow();
    x_.startS(QStringLiteral(
        "*03この画像は壊れてるみたい。*Reコピー、移動、削除、名前の変更しかできないよ。"));
    c.label7->setText(QStringLiteral("（　破損ファイル　）"));
    c.picture1->move(0, 0);
    c.picture1->resize(0, 0);
    x_.s.fileChosen = true;
    c.picture1->clearPicture();
    c.image1->setPicture(QImage());
    c.label4->setText(QStringLiteral("****"));

    Status status;
    const qint64 bytes = files::fileLength(x_.s.folderPath + name, &status);
    if (status.error == ErrFileNotFound || status.error == ErrPathNotFound) {
        vanished();
        return;
    }
    size_.showSize(qMax<qint64>(0, bytes));
    size_.clearGauge();  // a smaller gauge must not leave the last picture's columns behind
    size_.paintGauge(qMax<qint64>(0, bytes));

    c.command2->setEnabled(false);
    for (QWidget* b : {c.command3, c.command4, c.command6})
        b->setEnabled(true);
    for (QWidget* b : {c.command7, c.command12, c.command13, c.command15})
        b->setEnabled(false);
}

void PictureView::vanished() {
    restoreArrow();
    x_.startS(QStringLiteral(
        "*03ファイルの読み込みに失敗したよ…。*Re別のアプリケーションで削除されたのかな？"));
    if (x_.reLoad) x_.reLoad();
}

void PictureView::clear() {
    MainControls& c = x_.c;
    rows_.reset();
    rowsCheck_.stop();
    previewShown_.invalidate();
    rowsShown_ = -1;
    neighboursWaiting_ = false;
    Prefetcher::shared().clear(x_.s.folderPath);
    neighbours_.stop();
    lastIndex_ = -1;
    for (QWidget* b : {c.command2, c.command3, c.command4, c.command6, c.command7, c.command9,
                       c.command12, c.command13, c.command15})
        b->setEnabled(false);
    c.picture1->move(0, 0);
    c.picture1->resize(0, 0);
    c.picture1->clearPicture();
    size_.clearGauge();
    c.picture5->setToolTip(QString());
    c.label7->setText(QString());
    c.image1->setPicture(QImage());
    size_.showEmpty();
    c.label11->setText(QStringLiteral("0"));
}

}  // namespace mofu
