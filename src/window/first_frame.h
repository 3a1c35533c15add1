#pragma once
// Work that the main window's first picture does not need waits until that picture is on the
// screen, so it neither delays the window nor competes with it for the processor.

#include <QWidget>

#include <functional>

namespace mofu {

// Runs `work` once, on the event loop, after `window` (a shown top-level widget) has been
// exposed and painted for the first time. Nothing runs if `window` goes first.
void afterFirstFrame(QWidget* window, std::function<void()> work);

}  // namespace mofu
