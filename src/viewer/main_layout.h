#pragma once
// Runs the layout at every size change of the main window: keeps the minimum size, places the
// controls, repaints the viewport's tiles when it grew and keeps the picture in sight.

#include <QImage>
#include <functional>

class QMouseEvent;

namespace mofu {

class Form1;
class PictureBox;

// Paints `tile` 11 x 11 times from the viewport's corner (columns outer, rows inner).
void paintTiles(PictureBox* viewport, const QImage& tile);

// The grey and white checkerboard tile of 7-pixel squares, 84 x 84.
QImage checkerTile();

class MainLayout {
public:
    MainLayout(Form1& form, std::function<void(const QString&)> say);
    void run();

private:
    // Ctrl+Shift+right or Ctrl+Alt+left on the viewport chooses another background tile.
    void backgroundGesture(QMouseEvent* event);

    Form1& form_;
    std::function<void(const QString&)> say_;
    bool running_ = false;
};

}  // namespace mofu
