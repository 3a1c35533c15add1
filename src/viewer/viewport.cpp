#include "viewer/viewport.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>

#include "viewer/inspector.h"
#include "window/assets.h"
#include "window/controls.h"
#include "window/file_list.h"
#include "window/form1.h"

namespace mofu {

namespace {

// How much of the picture must stay inside the viewport on each axis.
constexpr int KeptInside = 10;
constexpr int HotSpotX = 5;
constexpr int HotSpotY = 10;

QCursor handCursor(const char* asset) {
    return QCursor(assetPixmap(QLatin1String(asset)), HotSpotX, HotSpotY);
}

QPoint rounded(const QPointF& p) {
    return QPoint(qRound(p.x()), qRound(p.y()));
}

}  // namespace

QString zoomText(int zoom) {
    return QStringLiteral("×") + QString::number(zoom);
}

Placement placementAfterDrag(QPoint position, QSize picture, QSize viewport) {
    int left = position.x();
    int top = position.y();
    if (left <= KeptInside - picture.width()) left = 0;
    if (top <= KeptInside - picture.height()) top = 0;
    if (left >= viewport.width() - KeptInside) left = 0;
    if (top >= viewport.height() - KeptInside) top = 0;
    // A picture of 10 pixels or less is "out" even at 0; it is only put back (and the user
    // told so) when it really moved.
    const QPoint placed(left, top);
    return {placed, placed != position};
}

QString Viewport::putBackLine() {
    return QStringLiteral("*04画像がはみ出しちゃったから、*01元の位置に戻しておくね。");
}

Viewport::Viewport(MainContext& context, Inspector& inspector, QObject* parent)
    : QObject(parent),
      x_(context),
      inspector_(inspector),
      openHand_(handCursor("cursor_open_hand")),
      closedHand_(handCursor("cursor_closed_hand")) {
    MainControls& c = x_.c;
    connect(c.command8, &QToolButton::clicked, this, [this] { zoomBy(+1); });
    connect(c.command14, &QToolButton::clicked, this, [this] { zoomBy(-1); });

    c.picture1->setCursor(openHand_);
    c.picture5->setCursor(openHand_);
    connect(c.picture1, &PictureBox::mousePressed, this, &Viewport::picturePressed);
    connect(c.picture1, &PictureBox::mouseMoved, this, &Viewport::pictureMoved);
    connect(c.picture1, &PictureBox::mouseReleased, this, &Viewport::pictureReleased);
    connect(c.picture5, &PictureBox::mouseMoved, this, &Viewport::viewportMoved);

    connect(c.picture1, &PictureBox::doubleClicked, this, [this] { openFullView(); });
    connect(c.picture5, &PictureBox::doubleClicked, this, [this] {
        if (!gameRunning()) openFullView();
    });
    connect(c.label7, &ClickLabel::doubleClicked, this, [this] { openFullView(); });

    // A click gives the picture or the viewport the keyboard focus, from where the arrows go
    // back to the file list.
    for (QWidget* w : {static_cast<QWidget*>(c.picture1), static_cast<QWidget*>(c.picture5)}) {
        w->setFocusPolicy(Qt::ClickFocus);
        w->installEventFilter(this);
    }
}

int Viewport::zoom() const {
    return tagOf(x_.c.label6).toInt();
}

bool Viewport::gameRunning() const {
    return !x_.c.command21->isHidden();
}

void Viewport::zoomBy(int step) {
    MainControls& c = x_.c;
    const int next = qBound(MinZoom, zoom() + step, MaxZoom);
    setTag(c.label6, QString::number(next));
    c.label6->setText(zoomText(next));
    if (step > 0) {
        if (next == MaxZoom) c.command8->setEnabled(false);
        c.command14->setEnabled(true);
    } else {
        if (next == MinZoom) c.command14->setEnabled(false);
        c.command8->setEnabled(true);
    }
}

void Viewport::picturePressed(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;  // the right button gives the help text
    drag_ = rounded(event->position());
    x_.c.picture1->setCursor(closedHand_);
    dragging_ = true;
}

void Viewport::pictureMoved(QMouseEvent* event) {
    if (!dragging_) {
        inspector_.pointerMoved(event);
        return;
    }
    // The grab point stays under the pointer. The top edge is moved with the pointer's place
    // as it was when the event came, in the picture's coordinates before either move.
    PictureBox* picture = x_.c.picture1;
    const QPoint at = rounded(event->position());
    picture->move(picture->x() + (at.x() - drag_.x()), picture->y());
    picture->move(picture->x(), picture->y() + (at.y() - drag_.y()));
}

void Viewport::pictureReleased(QMouseEvent*) {
    PictureBox* picture = x_.c.picture1;
    picture->setCursor(openHand_);
    dragging_ = false;
    const Placement placed =
        placementAfterDrag(picture->pos(), picture->size(), x_.c.picture5->size());
    if (!placed.putBack) return;
    picture->move(placed.position);
    x_.startS(putBackLine());
}

void Viewport::viewportMoved(QMouseEvent*) {
    // During a game the viewport's moves belong to the game.
    if (gameRunning()) return;
    if (x_.noPictureMove) x_.noPictureMove();
}

void Viewport::openFullView() {
    if (!x_.showFullView) return;
    if (x_.pictureLoaded && !x_.pictureLoaded()) return;
    x_.showFullView();
}

bool Viewport::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        (watched == x_.c.picture1 || watched == x_.c.picture5)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            x_.c.file1->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace mofu
