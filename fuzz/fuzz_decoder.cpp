// The picture readers. The first byte picks the format; its signature is written over the
// head of the rest, so every reader is reached without the fuzzer having to find the magic
// numbers first. Type 0 hands the bytes over unchanged (detection by content).

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "fuzz_common.h"
#include "fuzz_types.h"
#include "viewer/colour_profile.h"
#include "viewer/decode_formats.h"
#include "viewer/frame_source.h"
#include "viewer/png_rows.h"
#include "viewer/webp_rows.h"

namespace {

// A WebP read by rows, as the helper reads the picture on show, is the picture Qt's reader
// gives, or the same error; one it leaves to that reader is not looked at.
void checkWebpByRows(const QByteArray& picture, const mofu::DecodedPicture& whole) {
    int lastRows = 0;
    mofu::decode::WebpRowsOut out;
    out.canvas = [](QSize size, QImage::Format format) { return QImage(size, format); };
    out.rows = [&lastRows](const QImage& image, int rows) {
        if (rows <= lastRows || rows > image.height())
            mofu::fuzz::broken(QStringLiteral("WebP rows reported out of order"));
        lastRows = rows;
        return true;
    };
    const std::optional<mofu::DecodedPicture> rows = mofu::decode::decodeWebpRows(picture, out);
    if (!rows) return;
    mofu::fuzz::checkDecoded(rows->error != 0, !rows->image.isNull());
    if (rows->error != whole.error)
        mofu::fuzz::broken(
            QStringLiteral("WebP by rows: error %1, whole: %2").arg(rows->error).arg(whole.error));
    if (rows->image != whole.image)
        mofu::fuzz::broken(QStringLiteral("WebP by rows, a different picture"));
}

// A JPEG or PNG read as the picture on show is, its rows reported as they come and its preview
// let go at once, is the picture the whole decode gives, or the same error.
void checkByRows(const QByteArray& picture, mofu::DecodedPicture whole) {
    using namespace mofu::decode;
    if (looksLikeWebp(picture)) {
        checkWebpByRows(picture, whole);
        return;
    }
    const bool png = picture.startsWith("\x89PNG\r\n\x1a\n");
    if (!png && !looksLikeJpeg(picture)) return;
    int lastRows = 0;
    mofu::RowWatcher watcher;
    watcher.rows = [&lastRows](const QImage& image, int rows) {
        if (rows < lastRows || rows > image.height())
            mofu::fuzz::broken(QStringLiteral("rows reported out of order"));
        lastRows = rows;
        return true;
    };
    watcher.preview = [](const QImage& image) { return !image.isNull(); };
    watcher.overwrite = [] { return true; };
    mofu::DecodedPicture rows = png ? decodePng(picture, watcher)
                                    : decodeJpeg(JpegBytes{picture, -1, picture.size()}, watcher);
    convertToSrgb(rows.image);
    mofu::fuzz::checkDecoded(rows.error != 0, !rows.image.isNull());
    if (rows.error != whole.error)
        mofu::fuzz::broken(
            QStringLiteral("by rows: error %1, whole: %2").arg(rows.error).arg(whole.error));
    // 16-bit pictures are compared by layout only: Qt's reader leaves part of the rows of one
    // kind (RGB with a transparent colour) as the memory was.
    if (rows.image.format() != whole.image.format() || rows.image.size() != whole.image.size() ||
        (rows.image.format() != QImage::Format_RGBA64 && rows.image != whole.image))
        mofu::fuzz::broken(QStringLiteral("by rows, a different picture"));
}

}  // namespace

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
    checkByRows(picture, decoded);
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
