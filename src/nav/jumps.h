#pragma once
// The bottom row: the path box with its load button, the three jump buttons and the three
// buttons that store the current folder on them.

#include <QObject>

#include "window/context.h"

namespace mofu {

class Navigator;
class Questions;

class Jumps : public QObject {
    Q_OBJECT
public:
    Jumps(MainContext& context, Navigator& navigator, Questions& questions,
          QObject* parent = nullptr);

    // Goes to the path in the path box.
    void jampProg();
    void jump(int slot);
    void setJump(int slot);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainContext& x_;
    Navigator& navigator_;
    Questions& questions_;
};

}  // namespace mofu
