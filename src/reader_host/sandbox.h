#pragma once
// The helper's confinement, put in force once everything it needs has been loaded: no new
// privileges, limits on address space, CPU time, descriptors and core files, and a seccomp
// allow-list with no sockets, no exec, no file opened for writing and no signal sent outside.

#include <cstdint>

namespace mofu::reader_host {

// AddressSanitizer reserves terabytes of shadow memory when a process starts: a limit on the
// address space would leave it nothing to allocate with, so a sanitizer build (the tests')
// goes without that one limit.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceLimited = false;
#else
inline constexpr bool kAddressSpaceLimited = true;
#endif
#else
inline constexpr bool kAddressSpaceLimited = true;
#endif

struct Limits {
    std::uint64_t addressSpaceBytes = std::uint64_t(4) << 30;
    int cpuSecondsPerPicture = 30;
    // What one helper may spend in all before it is replaced by a new one.
    int cpuSecondsInAll = 1800;
};

// Sets the limits and loads the filter; false (with nothing loaded) when the kernel or the
// container does not allow it.
bool enterSandbox(const Limits& limits);

// Gives the next picture its own CPU allowance; false when the helper has used so much in all
// that it should make way for a new one after it.
bool allowCpuForNextPicture(const Limits& limits);

}  // namespace mofu::reader_host
