#pragma once
// Libraries the program can start without (sound events, one rare picture format) are opened
// the first time one of their functions is wanted: every library linked to the program is
// loaded and relocated on every start, whether it is used or not.

namespace mofu {

// The function `name` of the library `soname`, opened on the first call and kept open; nullptr
// when the library or the function is missing. Safe to call from any thread.
void* lateSymbol(const char* soname, const char* name);

template <typename Function>
Function lateFunction(const char* soname, const char* name) {
    return reinterpret_cast<Function>(lateSymbol(soname, name));
}

}  // namespace mofu

// A member holding the library function `function` (of the same name) from `soname`, for a table
// of a late library's functions: MOFU_LATE_FUNCTION("libz.so.1", inflate);
#define MOFU_LATE_FUNCTION(soname, function) \
    decltype(&::function) function = ::mofu::lateFunction<decltype(&::function)>(soname, #function)
