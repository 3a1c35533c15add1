#pragma once
// The three launcher buttons of the toolbar: starting the slot's application, with the picture
// on show when a command line asks for it, and emptying a slot whose application cannot start.

#include <QObject>

#include "window/context.h"

namespace mofu {

class Launchers : public QObject {
    Q_OBJECT
public:
    explicit Launchers(MainContext& context, QObject* parent = nullptr);

    // A click on launcher button `index` (0 to 2).
    void launch(int index);

    // Empties slot `index`: no application, no command line, no picture, disabled.
    void resetSlot(int index);

private:
    MainContext& x_;
};

}  // namespace mofu
