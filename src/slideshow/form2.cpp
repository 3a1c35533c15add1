#include "slideshow/form2.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

#include "window/controls.h"
#include "window/fonts.h"

namespace mofu {

Form2::Form2(QWidget* parent)
    // A plain top-level window: window managers give no full-screen state to tool windows.
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("Form2");
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setGeometry(248, 277, 282, 68);  // design size; it covers the screen whenever it is shown

    image1 = new ImageBox(this);
    image1->setObjectName("Image1");

    label1 = new ClickLabel(this);
    label1->setObjectName("Label1");
    label1->setText("縮小中です。しばらくお待ち下さい。");
    label1->setAlignment(Qt::AlignCenter);
    label1->setFont(uiFont(10.5));
    label1->setStyleSheet("color: rgb(0, 0, 255); background: rgb(255, 255, 0);");
    label1->resize(225, 17);
    label1->hide();

    label2 = new ClickLabel(this);
    label2->setObjectName("Label2");
    label2->setGeometry(10, 10, 261, 21);
    label2->setStyleSheet("background: transparent;");
    label3 = new ClickLabel(this);
    label3->setObjectName("Label3");
    label3->setGeometry(11, 11, 260, 21);
    label3->setStyleSheet("color: rgb(255, 255, 255); background: transparent;");
    label3->raise();
    connect(label2, &ClickLabel::textChanged, label3, &ClickLabel::setText);

    timer1 = new QTimer(this);
    timer1->setObjectName("Timer1");

    mSu = new QMenu("スライド", this);
    mSu->setObjectName("M_Su");
    mReturn = mSu->addAction("戻る");
    mReturn->setObjectName("M_Return");
    mSu->addSeparator();
    mAuto = mSu->addAction("スライドショー");
    mAuto->setObjectName("M_Auto");
    mStop = mSu->addAction("停止");
    mStop->setObjectName("M_Stop");
}

}  // namespace mofu
