#pragma once
// The full-view window: the current picture over the whole screen, and the slide show.

#include <QWidget>

class QAction;
class QMenu;
class QTimer;

namespace mofu {

class ClickLabel;
class ImageBox;

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(QWidget* parent = nullptr);

    ImageBox* image1 = nullptr;    // the picture, stretched to its own size
    ClickLabel* label1 = nullptr;  // "please wait" note while a picture is fitted
    ClickLabel* label2 = nullptr;  // caption
    ClickLabel* label3 = nullptr;  // caption again, in white, 1 px offset
    QTimer* timer1 = nullptr;      // slide timer
    QMenu* mSu = nullptr;
    QAction* mReturn = nullptr;
    QAction* mAuto = nullptr;
    QAction* mStop = nullptr;
};

}  // namespace mofu
