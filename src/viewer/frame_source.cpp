/*
 * Chooses where an animated file's frames are decoded: formats not read in the program go to the
 * helper process; here AVIF and JPEG XL are recognised by their content and go to their own
 * decoders, and everything else is read by a Qt image reader over an in-memory copy of the bytes.
 */
#include "viewer/frame_source.h"

#include <QBuffer>
#include <QImageReader>

#include "reader_host/reader_host.h"
#include "viewer/decode_formats.h"

namespace mofu {

namespace {

// GIF and WebP, through Qt's readers.
class QtFrameSource final : public FrameSource {
public:
    explicit QtFrameSource(QByteArray encoded) : encoded_(std::move(encoded)) {}

    bool rewind() override {
        // The reader is dropped before the buffer it reads from is replaced; a fresh buffer and
        // reader restart the file at its first frame.
        reader_.reset();
        buffer_ = std::make_unique<QBuffer>();
        buffer_->setData(encoded_);
        if (!buffer_->open(QIODevice::ReadOnly)) return false;
        reader_ = std::make_unique<QImageReader>(buffer_.get());
        return reader_->canRead();
    }

    bool readFrame(QImage* frame, int* delayMs) override {
        if (!reader_ || !reader_->canRead() || !reader_->read(frame)) return false;
        *delayMs = reader_->nextImageDelay();
        return true;
    }

    int loopCount() const override {
        const int loops = reader_ ? reader_->loopCount() : 0;
        // Any negative count becomes -1; with no reader yet, 0.
        return loops < 0 ? -1 : loops;
    }

private:
    QByteArray encoded_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QImageReader> reader_;
};

}  // namespace

std::unique_ptr<FrameSource> openFrameSource(const QByteArray& encoded) {
    if (encoded.isEmpty()) return nullptr;
    if (!decode::readInProgram(encoded))
        return reader_host::ReaderHost::shared().openFrames(encoded);
    return openFrameSourceHere(encoded);
}

std::unique_ptr<FrameSource> openFrameSourceHere(const QByteArray& encoded) {
    if (encoded.isEmpty()) return nullptr;
    if (decode::looksLikeAvif(encoded)) return decode::openAvifFrames(encoded);
    if (decode::looksLikeJxl(encoded)) return decode::openJxlFrames(encoded);
    auto source = std::make_unique<QtFrameSource>(encoded);
    // Null when not even a first frame can be read.
    if (!source->rewind()) return nullptr;
    return source;
}

}  // namespace mofu
