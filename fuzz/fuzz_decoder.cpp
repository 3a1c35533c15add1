// The picture readers. The first byte picks the format; its signature is written over the
// head of the rest, so every reader is reached without the fuzzer having to find the magic
// numbers first. Type 0 hands the bytes over unchanged (detection by content).

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_common.h"
#include "fuzz_types.h"
#include "viewer/colour_profile.h"
#include "viewer/decode_formats.h"
#include "viewer/frame_source.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mofu::fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const QByteArray picture = mofu::fuzz::stampedPicture(
        data[0], QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    // The readers themselves, as the program and its helper run them.
    mofu::decode::setAllocationLimit();
    mofu::DecodedPicture decoded = mofu::decode::decodeByContent(picture);
    mofu::decode::convertToSrgb(decoded.image);
    mofu::fuzz::checkDecoded(decoded.error != 0, !decoded.image.isNull());
    // An animation's later frames are read as it plays, by the reader's frame source (the one
    // of this process: the fuzzer starts no helper).
    if (auto source = mofu::openFrameSourceHere(decoded.animation)) {
        QImage frame;
        int delayMs = 0;
        for (int i = 0; i < 8 && source->readFrame(&frame, &delayMs); ++i) {
        }
        if (source->rewind()) source->readFrame(&frame, &delayMs);
    }
    return 0;
}
