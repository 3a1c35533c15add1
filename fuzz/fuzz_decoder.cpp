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
    if (decoded.error == 0 && decoded.image.isNull())
        mofu::fuzz::broken(QStringLiteral("a null picture reported as decoded"));
    if (decoded.error != 0 && !decoded.image.isNull())
        mofu::fuzz::broken(QStringLiteral("a picture with an error"));
    return 0;
}
