#pragma once
// The picture types of the decoder target, shared with the seed maker: the type byte that
// starts an input, and the signature written over the picture's head.

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstdint>

namespace mofu::fuzz {

struct Signature {
    int at;
    QByteArray bytes;
};

struct PictureType {
    const char* name;
    QList<Signature> signature;  // empty: the bytes are left as they are
};

inline const QList<PictureType>& pictureTypes() {
    static const QList<PictureType> types{
        {"any", {}},
        {"bmp", {{0, "BM"}}},
        {"gif", {{0, "GIF89a"}}},
        {"jpeg", {{0, QByteArray("\xFF\xD8\xFF", 3)}}},
        {"png", {{0, QByteArray("\x89PNG\r\n\x1A\n", 8)}}},
        {"tiff", {{0, QByteArray("II*\0", 4)}}},
        {"webp", {{0, "RIFF"}, {8, "WEBP"}}},
        {"ico", {{0, QByteArray("\0\0\1\0", 4)}}},
        {"cur", {{0, QByteArray("\0\0\2\0", 4)}}},
        {"ani", {{0, "RIFF"}, {8, "ACON"}}},
        {"wmf", {{0, QByteArray("\xD7\xCD\xC6\x9A", 4)}}},
        {"emf", {{0, QByteArray("\1\0\0\0", 4)}, {40, " EMF"}}},
        {"xbm", {{0, "#define "}}},
        {"avif", {{4, "ftypavif"}}},
        {"heif", {{4, "ftypheic"}}},
        {"jxl", {{0, QByteArray("\xFF\x0A", 2)}}},
    };
    return types;
}

// The picture the decoder is given for type byte `type` and the bytes after it.
inline QByteArray stampedPicture(std::uint8_t type, QByteArray rest) {
    const PictureType& t = pictureTypes()[type % pictureTypes().size()];
    for (const Signature& s : t.signature) {
        if (rest.size() < s.at + s.bytes.size()) rest.resize(s.at + s.bytes.size(), '\0');
        std::copy(s.bytes.begin(), s.bytes.end(), rest.begin() + s.at);
    }
    return rest;
}

}  // namespace mofu::fuzz
