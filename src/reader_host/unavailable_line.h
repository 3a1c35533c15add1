#pragma once
// What モフ says, once, when no reader helper can be started: the formats it reads are then
// refused rather than read without its protection.

#include <QString>

namespace mofu::reader_host {

inline QString unavailableLine() {
    return QStringLiteral(
        "*03画像を安全に読みこむための部屋が作れなかったよ…。*ReWebP、TIFF、AVIF、HEIC、JPEG XL、"
        "ICO、CUR、ANI、XBM、WMF、EMF*Reなんかは、開かないでおくね。*01");
}

}  // namespace mofu::reader_host
