// The metafile players' records. A byte-level fuzzer rarely gets past a metafile's headers, so
// this one writes valid headers itself and frames whole records from the input: the first byte
// picks WMF (even) or EMF (odd); then each record is its function and its length, then its
// parameters. WMF: 16-bit function, 16-bit count of parameter words, the words. EMF: 32-bit
// type, 32-bit count of parameter bytes (whole words), the bytes. The EOF record is added.

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"
#include "viewer/decode_formats.h"
#include "viewer/decoder.h"

namespace {

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;

    std::size_t left() const { return size - pos; }
    std::uint32_t take(int bytes) {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes && pos < size; ++i)
            v |= std::uint32_t(data[pos++]) << (8 * i);
        return v;
    }
};

void put16(QByteArray& out, std::uint32_t v) {
    out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

QByteArray wmf(Input& in) {
    QByteArray records;
    while (in.left() >= 4) {
        const std::uint32_t function = in.take(2);
        const std::size_t words = std::min<std::size_t>(in.take(2), in.left() / 2);
        if (function == 0) continue;  // EOF comes last
        put32(records, std::uint32_t(3 + words));
        put16(records, function);
        records.append(reinterpret_cast<const char*>(in.data + in.pos), qsizetype(2 * words));
        in.pos += 2 * words;
    }
    put32(records, 3);
    put16(records, 0);
    QByteArray out;
    put32(out, 0x9AC6CDD7);
    put16(out, 0);
    for (std::uint32_t v : {0u, 0u, 1000u, 750u, 1440u})  // 67 × 50 pixels
        put16(out, v);
    put32(out, 0);
    std::uint32_t checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= std::uint8_t(out[i]) | std::uint8_t(out[i + 1]) << 8;
    put16(out, checksum);
    put16(out, 1);
    put16(out, 9);
    put16(out, 0x0300);
    put32(out, std::uint32_t((18 + records.size()) / 2));
    put16(out, 64);
    put32(out, 0);
    put16(out, 0);
    return out + records;
}

QByteArray emf(Input& in) {
    QByteArray records;
    std::uint32_t count = 1;
    while (in.left() >= 8) {
        const std::uint32_t type = in.take(4);
        const std::size_t bytes =
            std::min<std::size_t>(in.take(4) & ~3u, in.left() & ~std::size_t(3));
        if (type == 1 || type == 14) continue;  // the header is first and EOF last, always
        put32(records, type);
        put32(records, std::uint32_t(8 + bytes));
        records.append(reinterpret_cast<const char*>(in.data + in.pos), qsizetype(bytes));
        in.pos += bytes;
        ++count;
    }
    for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u})
        put32(records, v);
    ++count;
    QByteArray out;
    put32(out, 1);
    put32(out, 100);
    for (std::uint32_t v : {0u, 0u, 66u, 49u, 0u, 0u, 1764u, 1323u})  // 67 × 50 pixels
        put32(out, v);
    put32(out, 0x464D4520);
    put32(out, 0x10000);
    put32(out, std::uint32_t(100 + records.size()));
    put32(out, count);
    put16(out, 64);
    put16(out, 0);
    for (std::uint32_t v : {0u, 0u, 0u, 1920u, 1080u, 508u, 286u, 0u, 0u, 0u})
        put32(out, v);
    return out + records;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mofu::fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Input in{data, size, 1};
    const QByteArray picture = data[0] % 2 ? emf(in) : wmf(in);
    // What the reader helper runs, here in the fuzzed process: decodePictureData would hand
    // the bytes to a helper process, whose players this run would never see.
    mofu::decode::setAllocationLimit();
    const mofu::DecodedPicture decoded = mofu::decode::decodeByContent(picture);
    mofu::fuzz::checkDecoded(decoded.error != 0, !decoded.image.isNull());
    return 0;
}
