#include "platform/late_library.h"

#include <dlfcn.h>

namespace mofu {

void* lateSymbol(const char* soname, const char* name) {
    // dlopen counts its openings and hands back the one copy; nothing is ever closed, as the
    // functions handed out may be called at any time until the program ends.
    void* library = ::dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    return library ? ::dlsym(library, name) : nullptr;
}

}  // namespace mofu
