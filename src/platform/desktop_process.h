#pragma once
// Ending the process from the unexpected-error path.

#include "platform/services.h"

namespace mofu {

class DesktopProcess : public Process {
public:
    // Flushes the standard streams and leaves at once: no destructors run, so nothing can touch
    // windows that are half closed, and nothing is saved.
    [[noreturn]] void exit(int status) override;
};

}  // namespace mofu
