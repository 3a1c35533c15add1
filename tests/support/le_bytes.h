#pragma once
// Little-endian fields appended to a file being built byte by byte (BMP, metafile fixtures).

#include <QByteArray>

#include <cstdint>

namespace mofu {

inline void put16(QByteArray& out, unsigned v) {
    out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}

inline void put32(QByteArray& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace mofu
