#pragma once
// What the program and its reader helper say to each other over their socket pair (a
// SOCK_SEQPACKET pair, so each message arrives whole or not at all). A request may carry one
// descriptor (the file to read); a reply may carry one (the sealed memfd of the pixels).

#include <cstddef>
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
    Release,      // only the buffers below; no reply
    Rows,         // helper → program during a Decode asked for by rows: the rows done so far
    Stop,         // program → helper during such a Decode: no more rows wanted; no reply
};

// Pixel buffers are kept by the helper and written again once the program has dropped their
// picture, so that a picture lands in memory that is already there (a fresh page costs a fault,
// dear on virtual machines). Both sides keep at most these many dropped buffers, forgetting
// the one dropped longest ago first, so that they forget the same ones.
inline constexpr std::size_t kKeptFreeBuffers = 2;
inline constexpr std::size_t kKeptFreeBytes = std::size_t(128) << 20;
// Whether `count` dropped buffers of `bytes` in all are within what both sides keep.
inline constexpr bool keptFreeWithin(std::size_t count, std::size_t bytes) {
    return count <= kKeptFreeBuffers && bytes <= kKeptFreeBytes;
}
// A buffer serves a picture that fills it but for a quarter (and a page).
inline constexpr bool bufferFits(std::size_t needed, std::size_t size) {
    return needed <= size && size - needed <= size / 4 + 4096;
}

struct Request {
    std::uint32_t magic = kMagic;
    Kind kind = Kind::Decode;
    std::uint32_t source = 0;
    // A Decode's picture may come by rows: the helper then answers with Rows replies as the rows
    // come (the first carries the pixels' memfd, which the Decode's own reply then does not),
    // and stops at the program's Stop.
    std::uint32_t byRows = 0;
    // Buffers whose pictures the program has dropped (Reply::buffer), for the helper to reuse.
    std::uint32_t releasedCount = 0;
    static constexpr std::uint32_t kMostReleased = 8;
    std::uint32_t released[kMostReleased] = {};
};

// A picture's pixels, held in the attached memfd from offset 0, row after row. The memfd is
// sealed against growing and shrinking; one the helper does not keep is sealed against writing.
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
    // The helper's number for the attached buffer, to be released once its picture is dropped;
    // 0 for one the helper does not keep.
    std::uint32_t buffer = 0;
    std::int32_t rows = 0;  // a Rows reply's: rows [0, rows) hold their final pixels
};

}  // namespace mofu::reader_host
