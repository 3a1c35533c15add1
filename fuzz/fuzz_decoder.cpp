// The picture readers. The first byte picks the format; its signature is written over the
// head of the rest, so every reader is reached without the fuzzer having to find the magic
// numbers first. Type 0 hands the bytes over unchanged (detection by content).

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_common.h"
#include "fuzz_types.h"
#include "viewer/decoder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mofu::fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const QByteArray picture = mofu::fuzz::stampedPicture(
        data[0], QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    const mofu::DecodedPicture decoded = mofu::decodePictureData(picture);
    mofu::fuzz::checkDecoded(decoded.error != 0, !decoded.image.isNull());
    return 0;
}
