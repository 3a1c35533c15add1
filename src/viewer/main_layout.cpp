#include "viewer/main_layout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "window/controls.h"
#include "window/form1.h"
#include "window/layout.h"
#include "window/outer_geometry.h"

namespace mofu {

namespace {
constexpr int TileCount = 11;
constexpr int GameOuterWidth = 700;
constexpr int GameOuterHeight = 500;
}  // namespace

QImage checkerTile() {
    QImage tile(84, 84, QImage::Format_RGB32);
    for (int y = 0; y < 84; ++y) {
        auto* row = reinterpret_cast<QRgb*>(tile.scanLine(y));
        for (int x = 0; x < 84; ++x)
            row[x] = ((x / 7 + y / 7) % 2) ? qRgb(255, 255, 255) : qRgb(192, 192, 192);
    }
    return tile;
}

void paintTiles(PictureBox* viewport, const QImage& tile) {
    if (tile.isNull()) return;
    viewport->setTiles(tile, TileCount);
}

MainLayout::MainLayout(Form1& form, std::function<void(const QString&)> say)
    : form_(form), say_(std::move(say)) {
    QObject::connect(form_.controls().picture5, &PictureBox::mousePressed, &form_,
                     [this](QMouseEvent* event) { backgroundGesture(event); });
}

void MainLayout::backgroundGesture(QMouseEvent* event) {
    MainControls& c = form_.controls();
    const Qt::KeyboardModifiers mods = event->modifiers();
    const QString line =
        QStringLiteral("*01*01ウインドウの大きさを変更すると、*Re背景が変更されるよ。");
    // The chosen tile shows the next time the viewport grows.
    if (event->button() == Qt::RightButton && mods == (Qt::ShiftModifier | Qt::ControlModifier)) {
        c.picture8->setPicture(c.picture10->picture());
        say_(line);
    } else if (event->button() == Qt::LeftButton &&
               mods == (Qt::ControlModifier | Qt::AltModifier)) {
        c.picture8->setPicture(c.picture9->picture());
        say_(line + QStringLiteral("*Re*12なんだかちょっと恥ずかしいな…。"));
    }
}

void MainLayout::run() {
    MainState& s = form_.state();
    MainControls& c = form_.controls();
    if (!s.loadDone || running_) return;
    if (form_.isMinimized()) return;
    running_ = true;

    c.command5->setEnabled(!form_.isMaximized());

    const QSize frameExtra = form_.frameGeometry().size() - form_.size();
    // A minimum larger than the screen's free area would keep a window manager from ever
    // maximising the window to that area, and so from the words below: it is only asked for
    // where it fits.
    const QScreen* screen = form_.screen();
    const QSize area = screen ? screen->availableGeometry().size() : QSize();
    const QSize minimum(MinOuterWidth, MinOuterHeight);
    form_.setMinimumOuterSize(area.expandedTo(minimum) == area ? minimum : QSize());

    if (c.command21->isVisible()) {
        // A game is running: its playing field keeps its size.
        say_(QStringLiteral("*03ゲーム中にウインドウの大きさは変更できないよ…。"));
        form_.resize(GameOuterWidth - frameExtra.width(), GameOuterHeight - frameExtra.height());
        running_ = false;
        return;
    }

    QSize outer = form_.frameGeometry().size();
    if (form_.isMaximized() && (outer.width() < MinOuterWidth || outer.height() < MinOuterHeight)) {
        // The screen is too small for the smallest window: back to the normal state. The
        // state changes at once, the size when the window manager restores it, and that lays
        // the window out again; the maximised size, held until then, is not the normal one.
        say_(
            QStringLiteral("*06解像度が小さ過ぎて、ウインドを最大化する事ができないみたい…。*Re*"
                           "03最低でも８００×６００以上の解像度が必要だよ。"));
        form_.setWindowState(form_.windowState() & ~Qt::WindowMaximized);
        running_ = false;
        return;
    }
    if (outer.width() < MinOuterWidth || outer.height() < MinOuterHeight) {
        outer = outer.expandedTo(QSize(MinOuterWidth, MinOuterHeight));
        form_.resize(outer - frameExtra);
        // Grown past the screen's edge, it comes back inside as far as it fits.
        if (screen) {
            const QRect inside = keptInside(QRect(form_.pos(), outer), screen->availableGeometry());
            if (inside.topLeft() != form_.pos()) form_.move(inside.topLeft());
        }
    }
    const int w = outer.width();
    const int h = outer.height();

    const bool first = s.firstLayout;
    s.firstLayout = false;
    applyLayoutTable(layoutTable(c), w, h, first);

    const int vw = c.picture5->width();
    const int vh = c.picture5->height();
    c.label7->setGeometry(first ? 8 : c.label7->x(), vh / 2 - 8, vw - 16,
                          first ? 17 : c.label7->height());

    if (vw > s.viewW || vh > s.viewH) paintTiles(c.picture5, c.picture8->picture());

    // Keep a picture that the shrinking viewport would hide in sight.
    QPoint pos = c.picture1->pos();
    if (pos.y() > vh - 20) pos.setY(0);
    if (pos.x() > vw - 20) pos.setX(0);
    c.picture1->move(pos);

    s.viewW = vw;
    s.viewH = vh;
    running_ = false;
}

}  // namespace mofu
