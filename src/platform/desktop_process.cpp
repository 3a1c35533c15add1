#include "platform/desktop_process.h"

#include <cstdio>
#include <cstdlib>

namespace mofu {

void DesktopProcess::exit(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace mofu
