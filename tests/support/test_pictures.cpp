/*
 * Builds picture bytes in memory for reader tests. Solid and noisy stills go through Qt's writers.
 * Animated GIF and WebP files are put together by hand, so frame count, colours and delays are
 * exact. The GIF path packs fixed 3-bit LZW codes with gifImageData, and the WebP path wraps each
 * frame Qt encodes in RIFF chunks. Encoding problems are reported through failRunningTest, not
 * returned. brokenBytes gives data no reader should accept, and clickEntry clicks a FileList
 * entry.
 */
#include "test_pictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtTest>

#include "doubles.h"
#include "window/file_list.h"

namespace mofu {

QByteArray pictureBytes(QSize size, QColor color, const char* format, qint64 padTo) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format)) failRunningTest(QStringLiteral("cannot encode a picture"));
    // Zero bytes pad the file to exactly padTo; e.g. 1000 encoded bytes with padTo 4096 gain 3096.
    // padTo 0 keeps the encoded size.
    if (padTo > bytes.size()) bytes.append(QByteArray(padTo - bytes.size(), '\0'));
    // An encoding already longer than padTo cannot be shortened, so the test fails.
    if (padTo > 0 && bytes.size() != padTo)
        failRunningTest(QStringLiteral("the picture is larger than the length asked for"));
    return bytes;
}

QImage noisyPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // A fixed seed gives the same picture every run.
    QRandomGenerator random(7);
    const int width = size.width();
    const int height = size.height();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // A gradient across x and y plus noise below 64, wrapped into 0 to 255 by & 255.
            const int noise = int(random.bounded(64));
            line[x] = qRgb((x * 255 / width + noise) & 255, (y * 255 / height + noise) & 255,
                           (x + y + noise) & 255);
        }
    }
    return image;
}

QByteArray noisyJpegBytes(QSize size, bool progressive) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(noisyPicture(size))) failRunningTest(QStringLiteral("cannot encode a JPEG"));
    return bytes;
}

namespace {

// Little-endian, as GIF and RIFF fields are.
void append16(QByteArray& out, unsigned v) {
    out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}
void append24(QByteArray& out, unsigned v) {
    append16(out, v & 0xFFFF);
    out.append(char((v >> 16) & 0xFF));
}
void append32(QByteArray& out, unsigned v) {
    append16(out, v & 0xFFFF);
    append16(out, v >> 16);
}

QByteArray riff(const char* id, const QByteArray& body) {
    QByteArray out(id, 4);
    // The size counts the body alone, not the pad byte after it.
    append32(out, unsigned(body.size()));
    out.append(body);
    // Chunks are padded to an even length.
    if (body.size() % 2) out.append('\0');
    return out;
}

}  // namespace

// Packs 3-bit codes from the low bits up, then wraps them as one sub-block with its length byte
// and a zero terminator. One sub-block holds at most 255 bytes; 64 pixels need 129 codes, 387
// bits, 49 bytes.
QByteArray gifImageData(const std::vector<unsigned>& codes) {
    QByteArray packed;
    unsigned bits = 0;
    int used = 0;
    for (unsigned code : codes) {
        bits |= code << used;
        used += 3;
        while (used >= 8) {
            packed.append(char(bits & 0xFF));
            bits >>= 8;
            used -= 8;
        }
    }
    // The last partial byte keeps its codes in the low bits.
    if (used > 0) packed.append(char(bits & 0xFF));
    return QByteArray(1, char(packed.size())).append(packed).append('\0');
}

QByteArray animatedGifBytes(QSize size, const QList<QColor>& frames, int delayMs) {
    const int pixels = size.width() * size.height();
    // At most 64 pixels keeps the codes in one sub-block, and at most 4 frames keeps them within
    // the four-colour table.
    if (pixels > 64 || frames.size() > 4) failRunningTest(QStringLiteral("too large a GIF"));
    QByteArray out("GIF89a");
    append16(out, unsigned(size.width()));
    append16(out, unsigned(size.height()));
    // 0x81 marks a global table with size field 1, which gives 2^(1+1) = 4 entries.
    out.append(char(0x81)).append('\0').append('\0');  // a global table of four colours
    for (int i = 0; i < 4; ++i) {
        // Frame i is drawn in palette entry i; entries without a frame are black.
        const QColor c = frames.value(i, Qt::black);
        out.append(char(c.red())).append(char(c.green())).append(char(c.blue()));
    }
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loop for ever
    for (int index = 0; index < frames.size(); ++index) {
        out.append("\x21\xF9\x04\x00", 4);  // graphic control: the delay
        // GIF delays are in hundredths of a second: 100 ms becomes 10.
        append16(out, unsigned(delayMs / 10));
        out.append("\x00\x00", 2);
        out.append(char(0x2C));
        append16(out, 0), append16(out, 0);
        append16(out, unsigned(size.width())), append16(out, unsigned(size.height()));
        out.append('\0').append(char(2));  // no local table; LZW minimum code size 2
        // A clear code before every pixel keeps the codes at three bits, with no dictionary.
        std::vector<unsigned> codes;
        for (int i = 0; i <= 2 * pixels; ++i)
            codes.push_back(i == 2 * pixels ? 5u : (i % 2 == 0 ? 4u : unsigned(index)));
        out.append(gifImageData(codes));
    }
    // 0x3B ends the file.
    return out.append(char(0x3B));
}

QByteArray webpBytesOf(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(quality);
    if (!writer.write(image)) failRunningTest(QStringLiteral("cannot encode a WebP"));
    return bytes;
}

QByteArray animatedWebpBytes(QSize size, const QList<QColor>& frames, int delayMs) {
    QByteArray header;  // VP8X: animation; the canvas size less one
    append32(header, 0x02);
    // The canvas sizes are 24 bits each, less one: a 4-pixel width is written as 3.
    append24(header, unsigned(size.width() - 1));
    append24(header, unsigned(size.height() - 1));
    QByteArray anim;  // background, loop count 0 (for ever)
    append32(anim, 0);
    append16(anim, 0);
    QByteArray body = QByteArray("WEBP") + riff("VP8X", header) + riff("ANIM", anim);
    for (const QColor& colour : frames) {
        QImage still(size, QImage::Format_RGB32);
        still.fill(colour);
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        // Each frame is a still encoded by Qt at quality 100; it must be a RIFF file for its
        // chunks to be cut out below.
        if (!still.save(&buffer, "webp", 100) || !encoded.startsWith("RIFF"))
            failRunningTest(QStringLiteral("cannot encode a WebP frame"));
        QByteArray frame;  // at 0,0, the full size, the delay, no blending
        // Offsets 0 and 0, then width and height less one, then the delay in milliseconds, each 24
        // bits.
        append24(frame, 0);
        append24(frame, 0);
        append24(frame, unsigned(size.width() - 1));
        append24(frame, unsigned(size.height() - 1));
        append24(frame, unsigned(delayMs));
        frame.append(char(0x02));
        // Skips the 12-byte RIFF header ('RIFF', size, 'WEBP') and keeps the chunks after it.
        frame.append(encoded.mid(12));  // the still's image chunk
        body.append(riff("ANMF", frame));
    }
    // The outer RIFF size covers 'WEBP' and every chunk after it.
    return riff("RIFF", body);
}

QByteArray brokenBytes(int length) {
    // Fixed noise: reproducible, and with no picture format's signature at its start.
    QByteArray bytes(length, '\0');
    quint32 state = 12345;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        // Each byte is the high byte of the next state.
        b = char(state >> 24);
    }
    bytes[0] = 'x';
    return bytes;
}

void clickEntry(FileList* list, int index, Qt::KeyboardModifiers modifiers) {
    const QRect rect = list->entryRect(index);
    // An entry with no valid rectangle fails the test instead of being clicked.
    if (!rect.isValid()) {
        failRunningTest(QStringLiteral("no entry %1 to click").arg(index));
        return;
    }
    // Clicks the middle of the entry's rectangle on the viewport, with the given modifiers.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

}  // namespace mofu
