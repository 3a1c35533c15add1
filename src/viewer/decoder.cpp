// Reading the file, choosing the reader by content, and the formats Qt's readers decode.

#include "viewer/decoder.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "reader_host/reader_host.h"
#include "viewer/colour_profile.h"
#include "viewer/decode_formats.h"
#include "viewer/png_rows.h"

namespace mofu {

using namespace decode;

namespace {

// ---- completeness of the formats whose Qt readers accept a truncated file ----------------

bool looksLikeBmp(const QByteArray& data) {
    return data.size() >= 2 && data[0] == 'B' && data[1] == 'M';
}

bool looksLikePng(const QByteArray& data) {
    return data.startsWith("\x89PNG\r\n\x1a\n");
}

// The end of a run-length encoded pixel stream (the end-of-bitmap code), walked from `pos`.
bool rleComplete(const uchar* p, std::size_t pos, std::size_t size, bool fourBit) {
    while (pos + 2 <= size) {
        const uchar count = p[pos];
        const uchar code = p[pos + 1];
        pos += 2;
        if (count != 0) continue;    // a run: count pixels of one value
        if (code == 1) return true;  // end of bitmap
        if (code == 0) continue;     // end of line
        if (code == 2) {             // delta: two more bytes
            pos += 2;
            continue;
        }
        // Absolute mode: `code` pixels, padded to a 16-bit boundary.
        const std::size_t bytesUsed = fourBit ? (code + 1u) / 2 : code;
        pos += (bytesUsed + 1) & ~std::size_t(1);
    }
    return false;
}

}  // namespace

// Qt would return the missing rows as whatever memory the picture was given.
bool decode::bmpComplete(const QByteArray& data) {
    const uchar* p = bytes(data);
    const std::size_t size = std::size_t(data.size());
    if (size < 26) return false;
    const std::size_t pixelsAt = le32(p + 10);
    const std::uint32_t headerSize = le32(p + 14);
    qint64 width = 0;
    qint64 height = 0;
    int bitCount = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) {  // OS/2 core header
        width = le16(p + 18);
        height = le16(p + 20);
        bitCount = le16(p + 24);
    } else {
        if (size < 14 + 20) return false;
        width = qint32(le32(p + 18));
        height = qint32(le32(p + 22));
        bitCount = le16(p + 28);
        compression = le32(p + 30);
    }
    height = height < 0 ? -height : height;
    if (!sizeAllowed(width, height) || pixelsAt >= size) return false;
    switch (compression) {
        case 0:  // plain
        case 3:  // bit fields
        case 6: {
            if (bitCount <= 0 || bitCount > 32) return false;
            const qint64 stride = ((width * bitCount + 31) / 32) * 4;
            return qint64(size - pixelsAt) >= stride * height;
        }
        case 1:
            return rleComplete(p, pixelsAt, size, false);
        case 2:
            return rleComplete(p, pixelsAt, size, true);
        default:
            return true;  // embedded JPEG or PNG: their own readers judge
    }
}

namespace {

struct IcoEntry {
    int index = -1;
    qint64 pixels = 0;
    int bitCount = 0;
};

// ---- the file ---------------------------------------------------------------------------

// An open regular file of at most kMaxPictureBytes, closed with the object.
class PictureFile {
public:
    PictureFile() = default;
    ~PictureFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // 0 or the error as the platform layer reports it. Only a regular file is opened, and
    // never by waiting on it.
    int open(const QString& path) {
        const QByteArray name = QFile::encodeName(path);
        struct stat st {};
        if (::stat(name.constData(), &st) != 0) return files::errorForPath(path, errno);
        if (!S_ISREG(st.st_mode)) return ErrFileNotFound;
        if (st.st_size > kMaxPictureBytes) return ErrInvalidPicture;
        fd_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return files::errorForPath(path, errno);
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxPictureBytes)
            return ErrInvalidPicture;  // swapped for something else since the first look
        size_ = st.st_size;
        return 0;
    }

    // Appends up to `count` more bytes (fewer where the file ends sooner); 0 or the error.
    int read(QByteArray* data, qint64 count) const {
        qsizetype done = data->size();
        data->resize(done + qsizetype(count));
        int error = 0;
        while (done < data->size()) {
            const ssize_t n = ::read(fd_, data->data() + done, std::size_t(data->size() - done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = files::errorFromErrno(errno);
                break;
            }
            if (n == 0) break;  // the file shrank meanwhile
            done += n;
        }
        data->resize(done);
        return error;
    }

    int fd() const { return fd_; }
    qint64 size() const { return size_; }

private:
    int fd_ = -1;
    qint64 size_ = 0;
};

}  // namespace

namespace decode {

void setAllocationLimit() {
    static const bool limitSet = [] {
        QImageReader::setAllocationLimit(kMaxPictureMegabytes);
        return true;
    }();
    Q_UNUSED(limitSet);
}

bool looksLikeIco(const QByteArray& data) {
    const uchar* p = bytes(data);
    if (data.size() < 6 + 16 || le16(p) != 0) return false;
    const int type = le16(p + 2);
    const int count = le16(p + 4);
    return (type == 1 || type == 2) && count > 0 && 6 + 16 * qsizetype(count) <= data.size();
}

bool looksLikeAni(const QByteArray& data) {
    return data.size() >= 12 && data.startsWith("RIFF") && data.mid(8, 4) == "ACON";
}

// A multi-size icon shows its largest entry (most pixels, then most colours), not the first.
DecodedPicture decodeIco(const QByteArray& data) {
    if (!looksLikeIco(data)) return invalidPicture();
    const uchar* p = bytes(data);
    const bool cursor = le16(p + 2) == 2;
    const int count = le16(p + 4);
    IcoEntry best;
    for (int i = 0; i < count; ++i) {
        const uchar* entry = p + 6 + 16 * i;
        const qint64 length = le32(entry + 8);
        const qint64 offset = le32(entry + 12);
        if (offset + length > data.size()) return invalidPicture();  // cut short
        const int width = entry[0] ? entry[0] : 256;
        const int height = entry[1] ? entry[1] : 256;
        const int bitCount = cursor ? 0 : le16(entry + 6);  // a cursor keeps its hot spot there
        const qint64 pixels = qint64(width) * height;
        if (pixels > best.pixels || (pixels == best.pixels && bitCount > best.bitCount)) {
            best = {i, pixels, bitCount};
        }
    }
    return decodeWithQt(data, best.index, "ico");
}

// An animated cursor: RIFF 'ACON' chunks, whose LIST 'fram' holds one 'icon' chunk per frame.
DecodedPicture decodeAni(const QByteArray& data) {
    if (!looksLikeAni(data)) return invalidPicture();
    const uchar* p = bytes(data);
    const std::size_t end = std::min<std::size_t>(std::size_t(data.size()), 8 + le32(p + 4));
    auto chunkFits = [end](std::size_t pos, std::size_t length) { return length <= end - pos - 8; };
    std::size_t pos = 12;
    while (pos + 8 <= end) {
        const std::size_t length = le32(p + pos + 4);
        if (!chunkFits(pos, length)) return invalidPicture();
        if (std::memcmp(p + pos, "LIST", 4) == 0 && length >= 4 &&
            std::memcmp(p + pos + 8, "fram", 4) == 0) {
            const std::size_t listEnd = pos + 8 + length;
            std::size_t sub = pos + 12;
            while (sub + 8 <= listEnd) {
                const std::size_t subLength = le32(p + sub + 4);
                if (subLength > listEnd - sub - 8) return invalidPicture();
                if (std::memcmp(p + sub, "icon", 4) == 0) {
                    return decodeIco(data.mid(qsizetype(sub + 8), qsizetype(subLength)));
                }
                sub += 8 + subLength + (subLength & 1);
            }
            return invalidPicture();
        }
        pos += 8 + length + (length & 1);  // chunks are padded to an even length
    }
    return invalidPicture();
}

namespace {

// A lossless WebP can spend no bits at all on a pixel, so a few dozen bytes may declare a
// gigabyte of flat colour. Real pictures that large, photographs and drawings alike, stay far
// below a thousand pixels a byte. (Deflate bounds PNG's ratio by itself; GIF and JPEG are
// checked by their own readers.)
bool plausibleSize(const QByteArray& format, QSize size, qint64 fileSize) {
    constexpr qint64 kWebpMostPixelsPerByte = 1024;
    return format != "webp" ||
           plausibleForFile(qint64(size.width()) * size.height(), fileSize, kWebpMostPixelsPerByte);
}

}  // namespace

DecodedPicture decodeWithQt(const QByteArray& data, int imageIndex, const char* format) {
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return {QImage(), ErrDecoderFailure};
    QImageReader reader(&buffer, format ? QByteArray(format) : QByteArray());
    // A named format is read by its own reader or not at all.
    if (format) reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    if (imageIndex > 0 && !reader.jumpToImage(imageIndex)) return invalidPicture();
    // Refuse from the header alone what the allocation limit would refuse after reading.
    const QSize declared = reader.size();
    if (declared.isValid() && (!sizeAllowed(declared.width(), declared.height()) ||
                               !plausibleSize(reader.format(), declared, data.size()))) {
        return invalidPicture();
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) return invalidPicture();
    // An animation keeps its file, which is held once: the bytes are shared, not copied.
    const bool animated = reader.supportsAnimation() && reader.imageCount() > 1;
    return {image, ErrNone, animated ? data : QByteArray()};
}

}  // namespace decode

namespace decode {

bool readInProgram(const QByteArray& head) {
    return looksLikeJpeg(head) || looksLikePng(head) || looksLikeBmp(head) || looksLikeGif(head);
}

DecodedPicture decodeByContent(const QByteArray& data) {
    if (data.isEmpty()) return invalidPicture();
    if (looksLikeJpeg(data)) return decodeJpeg(data);
    if (looksLikeWmf(data)) return decodeWmf(data);
    if (looksLikeEmf(data)) return decodeEmf(data);
    if (looksLikeAni(data)) return decodeAni(data);
    if (looksLikeIco(data)) return decodeIco(data);
    // The formats read in the program are read by their own reader only, never by another
    // that a crafted file's first bytes might also satisfy.
    if (looksLikeBmp(data))
        return bmpComplete(data) ? decodeWithQt(data, -1, "bmp") : invalidPicture();
    if (looksLikePng(data)) return decodePng(data, {});
    if (looksLikeGif(data)) return decodeGif(data);
    if (looksLikeAvif(data)) return decodeAvif(data);
    if (looksLikeHeif(data)) return decodeHeif(data);
    if (looksLikeJxl(data)) return decodeJxl(data);
    return decodeWithQt(data);
}

}  // namespace decode

DecodedPicture decodePictureData(const QByteArray& data) {
    setAllocationLimit();
    if (data.isEmpty()) return invalidPicture();
    if (!readInProgram(data)) return reader_host::ReaderHost::shared().decodeBytes(data);
    DecodedPicture picture = decodeByContent(data);
    convertToSrgb(picture.image);
    return picture;
}

DecodedPicture decodePicture(const QString& path, const RowWatcher& watcher,
                             reader_host::ReaderHost* helper) {
    setAllocationLimit();
    PictureFile file;
    if (const int error = file.open(path); error != ErrNone) return {QImage(), error};
    // A JPEG is read by its decoder as it goes; anything else is read whole first.
    constexpr qint64 kHeadBytes = 64 * 1024;
    QByteArray data;
    if (const int error = file.read(&data, std::min(file.size(), kHeadBytes)); error != ErrNone)
        return {QImage(), error};
    if (data.isEmpty()) return invalidPicture();
    DecodedPicture picture;
    if (looksLikeJpeg(data)) {
        picture = decodeJpeg(JpegBytes{data, file.fd(), file.size()}, watcher);
    } else if (readInProgram(data)) {
        if (const int error = file.read(&data, file.size() - data.size()); error != ErrNone)
            return {QImage(), error};
        picture = looksLikePng(data) ? decodePng(data, watcher) : decodeByContent(data);
    } else {
        // A stranger's format is read by the helper from the open file; the program reads the
        // bytes itself only to play an animation, whose frames the helper decodes.
        bool animated = false;
        if (!helper) helper = &reader_host::ReaderHost::shared();
        picture = helper->decodeFile(file.fd(), &animated, watcher.rows);
        if (animated) {
            if (const int error = file.read(&data, file.size() - data.size()); error != ErrNone)
                return {QImage(), error};
            picture.animation = data;
        }
    }
    convertToSrgb(picture.image);
    return picture;
}

// ---- writing ------------------------------------------------------------------------------

Status writeBmp(const QImage& picture, const QString& path) {
    QImage shown(picture.size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    {
        QPainter painter(&shown);
        painter.drawImage(0, 0, picture);
    }
    QByteArray encoded;
    {
        QBuffer buffer(&encoded);
        if (!buffer.open(QIODevice::WriteOnly) || !shown.save(&buffer, "BMP")) {
            return {ErrDecoderFailure};
        }
    }
    // Read-only is judged by the attribute, as everywhere else, not left to the kernel; only a
    // regular file is ever replaced.
    const QByteArray name = QFile::encodeName(path);
    struct stat existing {};
    const bool replacing = ::stat(name.constData(), &existing) == 0;
    if (replacing &&
        (!S_ISREG(existing.st_mode) || (files::attributes(path) & files::AttrReadOnly))) {
        return {ErrPathFileAccess};
    }
    // The picture goes into a new file beside the old one, which it replaces only when whole:
    // a full disk leaves the old file as it was.
    return files::replaceFile(path, encoded);
}

}  // namespace mofu
