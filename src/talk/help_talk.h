#pragma once
// Every control of the main window explains itself: the right button on it makes the mascot
// say its help text. A disabled control gets no mouse events and so stays silent.

#include <QObject>

class QMouseEvent;
class QWidget;

namespace mofu {

struct MainContext;

class HelpTalk : public QObject {
    Q_OBJECT
public:
    explicit HelpTalk(MainContext& context, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Which presses ask a control for its help.
    enum class Asks { Right, AnyButLeft };

    template <typename Control>
    void answer(Control* control, Asks asks);
    void viewportPressed(QMouseEvent* event);
    void say(const QWidget* control);

    MainContext& x_;
};

}  // namespace mofu
