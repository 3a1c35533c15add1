#include "slideshow/full_view.h"

#include <climits>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>

#include "platform/errors.h"
#include "platform/services.h"
#include "platform/sound_names.h"
#include "slideshow/form2.h"
#include "viewer/animation.h"
#include "viewer/decoder.h"
#include "window/context.h"
#include "window/controls.h"
#include "window/fatal_error.h"
#include "window/file_list.h"
#include "window/form1.h"

namespace mofu {

namespace {

const QString kLoadErrorTitle = QStringLiteral("スライドショー");
const QString kLoadErrorText = QStringLiteral("読みこみエラーが発生しました。(%1)");
const QString kEndSound = QStringLiteral("ﾕｰﾄﾋﾟｱ - ﾒｯｾｰｼﾞ （情報）.wav");

// The failures of one file that the show reports and steps over.
bool skippable(int error) {
    return error == ErrFileNotFound || error == ErrPathNotFound || error == ErrInvalidPicture ||
           error == ErrInvalidPictureType || error == ErrDecoderFailure;
}

// The screen of the monitor that holds the main window.
QScreen* screenOf(const QWidget& window) {
    QScreen* screen = QGuiApplication::screenAt(window.geometry().center());
    if (!screen) screen = window.screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

}  // namespace

FullView::FullView(Form2& form, MainContext& context, QObject* parent)
    : QObject(parent), form_(form), x_(context) {
    const QImage hand = x_.c.image2 ? x_.c.image2->picture() : QImage();
    openHand_ =
        hand.isNull() ? QCursor(Qt::OpenHandCursor) : QCursor(QPixmap::fromImage(hand), 5, 10);
    form_.image1->setCursor(openHand_);

    // The window previews every key, so it must be able to hold the focus itself.
    form_.setFocusPolicy(Qt::StrongFocus);
    form_.installEventFilter(this);
    for (QWidget* child : form_.findChildren<QWidget*>()) {
        if (!child->isWindow()) child->installEventFilter(this);  // the menu keeps its keys
    }
    // The note and the caption lie over the background: clicks on them count as clicks on it.
    for (QWidget* label : {static_cast<QWidget*>(form_.label1), static_cast<QWidget*>(form_.label2),
                           static_cast<QWidget*>(form_.label3)})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(form_.image1, &ImageBox::mousePressed, this, &FullView::picturePressed);
    connect(form_.timer1, &QTimer::timeout, this, &FullView::tick);
    connect(form_.mAuto, &QAction::triggered, this, &FullView::startShow);
    connect(form_.mStop, &QAction::triggered, this, &FullView::stopShow);
    connect(form_.mReturn, &QAction::triggered, this, &FullView::returnToMain);

    menuDelay_.setSingleShot(true);
    connect(&menuDelay_, &QTimer::timeout, this, [this] { popUpMenu(menuPos_); });
}

bool FullView::running() const {
    return form_.timer1->isActive();
}

void FullView::showFullView() {
    if (!x_.pictureLoaded || !x_.pictureLoaded()) return;
    if (x_.pictureRows && !x_.pictureRows(INT_MAX)) return;  // the whole picture is shown
    const QImage& picture = x_.c.picture1->picture();
    form_.image1->resize(picture.size());
    form_.image1->setPicture(picture);
    playIn(form_.image1, playingIn(x_.c.picture1));
    coverScreen();
    form_.show();
    form_.raise();
    form_.activateWindow();
    form_.setFocus();
    // Showing a window that is already up activates nothing, so the fit is not left to the
    // activation alone.
    fitAndCentre();
}

QRect FullView::screenRect() const {
    const QScreen* screen = screenOf(x_.form);
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

void FullView::coverScreen() {
    // Without a window manager, or under one that ignores the full-screen state, the window's
    // own geometry is all there is: it is set to the screen first.
    const QRect screen = screenRect();
    if (form_.geometry() != screen) form_.setGeometry(screen);
    form_.setWindowState(form_.windowState() | Qt::WindowFullScreen);
}

void FullView::fitAndCentre() {
    const QRect screen = screenRect();
    form_.label1->move(screen.width() / 2 - form_.label1->width() / 2,
                       screen.height() / 2 - form_.label1->height() / 2);
    form_.label1->show();
    form_.label1->raise();
    form_.image1->setCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (form_.isVisible()) form_.label1->repaint();
    coverScreen();

    // Shrunk to the screen, centred in the window as it is: a window manager may still be on
    // its way to the full size, and the resize that brings it centres the picture again.
    const QRectF placed =
        fitPicture(QSizeF(form_.image1->size()), QSizeF(screen.size()), QSizeF(form_.size()));
    form_.image1->setGeometry(placed.toRect());
    // The shrinking itself happens when the picture is painted: do it while the note shows.
    if (form_.isVisible()) form_.image1->repaint();

    form_.setAttribute(Qt::WA_InputMethodEnabled, false);
    form_.label1->hide();
    form_.image1->setCursor(openHand_);
    QApplication::restoreOverrideCursor();
}

void FullView::centrePicture() {
    QWidget* image = form_.image1;
    image->move(form_.width() / 2 - image->width() / 2, form_.height() / 2 - image->height() / 2);
}

void FullView::setCaption(const QString& text) {
    form_.label2->setText(text);  // Label3 follows
}

void FullView::startShow() {
    FileList* list = x_.c.file1;
    const std::optional<SlideShowState> start = startSlideShow(list->count(), list->currentIndex());
    if (!start) return;
    slide_ = *start;
    form_.timer1->start();
    setCaption(QString());
    setCaption(slideCaption(1, list->count(), list->entry(int(slide_.index))));
}

void FullView::stopShow() {
    form_.timer1->stop();
    setCaption(QString());
}

void FullView::leave() {
    menuDelay_.stop();
    stopShow();
    form_.setAttribute(Qt::WA_InputMethodEnabled, true);
}

void FullView::returnToMain() {
    leave();
    form_.hide();
    x_.form.activateWindow();
}

void FullView::tick() {
    FileList* list = x_.c.file1;
    const qint64 count = list->count();
    if (count == 0) {
        stopShow();  // the list was emptied under the show: nothing left to show
        return;
    }
    const SlideStep step = stepSlideShow(slide_, count, list->currentIndex());
    const QString name = list->entry(int(step.loadIndex));

    DecodedPicture decoded = decodePicture(x_.s.folderPath + name);
    if (decoded.error != ErrNone) {
        if (!skippable(decoded.error)) {
            x_.fail(FatalSlideTick, decoded.error, std::nullopt);
            return;
        }
        // No slide may come while the box is up; the show resumes when it is closed.
        const bool wasRunning = running();
        form_.timer1->stop();
        x_.services.dialogs->messageBox(&form_, kLoadErrorTitle, kLoadErrorText.arg(decoded.error),
                                        MsgIcon::None, MsgButtons::Ok, true);
        if (wasRunning && form_.isVisible()) form_.timer1->start();
    } else {
        form_.image1->setPicture(decoded.image);
        playIn(form_.image1, decoded.animation);
    }

    // The picture at its natural size, then fitted; after a failure the one on screen stays.
    form_.image1->resize(form_.image1->picture().size());
    fitAndCentre();
    setCaption(slideCaption(step.number, count, name));
    slide_ = step.next;
    if (!step.ended) return;

    form_.timer1->stop();
    x_.services.sounds->play(soundEventFor(kEndSound));
    setCaption(form_.label2->text() + QLatin1String(kSlideEndMark));
}

void FullView::popUpMenu(const QPoint& globalPos) {
    const bool on = running();
    form_.mReturn->setVisible(true);
    form_.mAuto->setVisible(!on);
    form_.mStop->setVisible(on);
    form_.mSu->popup(globalPos);
}

void FullView::toggleBackground() {
    QPalette p = form_.palette();
    const bool black = p.color(QPalette::Window) == QColor(Qt::black);
    p.setColor(QPalette::Window, black ? QColor(Qt::white) : QColor(Qt::black));
    form_.setPalette(p);
}

void FullView::backgroundPressed(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        returnToMain();
        return;
    }
    const Qt::KeyboardModifiers shiftState =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (shiftState == Qt::ShiftModifier) {
        toggleBackground();
        return;
    }
    menuPos_ = event->globalPosition().toPoint();
    menuDelay_.start(QApplication::doubleClickInterval());
}

void FullView::picturePressed(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        returnToMain();
    else
        popUpMenu(event->globalPosition().toPoint());
}

bool FullView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            // Any key, on the window or on any element of it, goes back to the main window.
            returnToMain();
            return true;
        default:
            break;
    }
    if (watched != &form_) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            backgroundPressed(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonDblClick:
            menuDelay_.stop();
            returnToMain();
            return true;
        case QEvent::WindowActivate:
            fitAndCentre();
            break;
        case QEvent::Resize:
            centrePicture();
            break;
        case QEvent::Hide:
            // However the window goes (a return, the settings dialog, the program's end), no
            // show may go on ticking behind it.
            leave();
            break;
        default:
            break;
    }
    return false;
}

}  // namespace mofu
