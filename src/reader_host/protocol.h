#pragma once
// What the program and its reader helper say to each other over their socket pair (a
// SOCK_SEQPACKET pair, so each message arrives whole or not at all). A request may carry one
// descriptor (the file to read); a reply may carry one (the sealed memfd of the pixels).

#include <cstdint>

namespace mofu::reader_host {

// The private argument that makes the program's executable serve as the helper; the socket is
// its descriptor kSocketFd.
inline constexpr char kHelperArgument[] = "--mofu-reader-host";
inline constexpr int kSocketFd = 3;

// The helper's exit status when it could not shut itself in (no seccomp in the kernel, a
// container that forbids it): starting another one would fail the same way.
inline constexpr int kExitNoSandbox = 71;

inline constexpr std::uint32_t kMagic = 0x4d6f6675;  // "Mofu"

enum class Kind : std::uint32_t {
    Ready = 1,    // helper → program, once, when the sandbox is in force
    Decode,       // the picture in the attached file
    OpenFrames,   // the animation in the attached file: a frame source `source`
    NextFrame,    // of `source`
    Rewind,       // of `source`
    CloseFrames,  // of `source`; no reply
};

struct Request {
    std::uint32_t magic = kMagic;
    Kind kind = Kind::Decode;
    std::uint32_t source = 0;
    std::uint32_t reserved = 0;
};

// A picture's pixels, held in the attached memfd from offset 0, row after row.
struct Reply {
    std::uint32_t magic = kMagic;
    Kind kind = Kind::Ready;
    std::int32_t error = 0;  // an error number; 0 with pixels (or a plain yes)
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bytesPerLine = 0;
    std::int32_t format = 0;  // a QImage::Format
    std::int32_t animated = 0;
    std::int32_t delayMs = 0;    // a frame's delay
    std::int32_t loopCount = 0;  // an animation's, -1 for ever
    std::uint32_t source = 0;    // the frame source opened
    std::uint32_t retiring = 0;  // the helper ends after this reply: start another for the next
};

}  // namespace mofu::reader_host
