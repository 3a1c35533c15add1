// AVIF through libavif: stills and image sequences, with their rotation and mirroring (or,
// failing those, their Exif orientation) applied here: libavif only reports them.

#include <avif/avif.h>

#include <QThread>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/late_library.h"
#include "viewer/decode_formats.h"
#include "viewer/frame_source.h"
#include "viewer/hdr_tone.h"

namespace mofu::decode {

namespace {

// Opened when the first AVIF is read: linking it would load AV1 codecs on every start.
constexpr char kLibrary[] = "libavif.so.15";

struct AvifApi {
    MOFU_LATE_FUNCTION(kLibrary, avifDecoderCreate);
    MOFU_LATE_FUNCTION(kLibrary, avifDecoderDestroy);
    MOFU_LATE_FUNCTION(kLibrary, avifDecoderSetIOMemory);
    MOFU_LATE_FUNCTION(kLibrary, avifDecoderParse);
    MOFU_LATE_FUNCTION(kLibrary, avifDecoderNextImage);
    MOFU_LATE_FUNCTION(kLibrary, avifDecoderReset);
    MOFU_LATE_FUNCTION(kLibrary, avifRGBImageSetDefaults);
    MOFU_LATE_FUNCTION(kLibrary, avifImageYUVToRGB);

    bool complete() const {
        return avifDecoderCreate && avifDecoderDestroy && avifDecoderSetIOMemory &&
               avifDecoderParse && avifDecoderNextImage && avifDecoderReset &&
               avifRGBImageSetDefaults && avifImageYUVToRGB;
    }
};

const AvifApi* avifApi() {
    static const AvifApi api;
    return api.complete() ? &api : nullptr;
}

// An AV1 still spends very few bytes on flat colour; real pictures beyond 16 megapixels stay
// far below this many pixels a byte.
constexpr qint64 kMostPixelsPerByte = 1024;
// A sequence longer than this is no picture to look at (the library's own default is 12 hours).
constexpr std::uint32_t kMostFrames = 10000;

// A parsed file, destroyed with the object. `encoded` must outlive it: libavif reads in place.
class Decoder {
public:
    Decoder(const AvifApi& api, const QByteArray& encoded) : api_(api) {
        decoder_ = api_.avifDecoderCreate();
        if (!decoder_) return;
        decoder_->maxThreads = std::max(1, QThread::idealThreadCount());
        // libavif refuses a limit above its default (parsing then fails).
        decoder_->imageSizeLimit =
            std::uint32_t(std::min<qint64>(kMaxPictureBytes / 4, AVIF_DEFAULT_IMAGE_SIZE_LIMIT));
        decoder_->imageCountLimit = kMostFrames;
        decoder_->ignoreXMP = AVIF_TRUE;
        if (api_.avifDecoderSetIOMemory(decoder_, bytes(encoded), std::size_t(encoded.size())) !=
                AVIF_RESULT_OK ||
            api_.avifDecoderParse(decoder_) != AVIF_RESULT_OK) {
            return;
        }
        const avifImage* image = decoder_->image;
        qint64 pixels = 0;
        parsed_ = sizeAllowed(image->width, image->height) &&
                  checkedArea(image->width, image->height, &pixels) &&
                  plausibleForFile(pixels, encoded.size(), kMostPixelsPerByte);
    }
    ~Decoder() {
        if (decoder_) api_.avifDecoderDestroy(decoder_);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    bool parsed() const { return parsed_; }
    int frameCount() const { return decoder_->imageCount; }
    bool rewind() { return parsed_ && api_.avifDecoderReset(decoder_) == AVIF_RESULT_OK; }

    // The next frame, turned and mirrored as the file says, with its duration in ms.
    bool next(QImage* frame, int* delayMs) {
        if (!parsed_ || api_.avifDecoderNextImage(decoder_) != AVIF_RESULT_OK) return false;
        *frame = toImage(decoder_->image);
        *delayMs = int(std::lround(std::clamp(decoder_->imageTiming.duration, 0.0, 3600.0) * 1000));
        return !frame->isNull();
    }

private:
    QImage toImage(avifImage* image) const {
        // The size of every frame is checked again: the first one's says nothing of the rest.
        if (!sizeAllowed(image->width, image->height)) return {};
        avifRGBImage rgb;
        api_.avifRGBImageSetDefaults(&rgb, image);
        rgb.format = AVIF_RGB_FORMAT_RGBA;
        rgb.depth = image->depth > 8 ? image->depth : 8;
        const std::size_t sampleBytes = rgb.depth > 8 ? 2 : 1;
        const std::size_t rowSamples = std::size_t(image->width) * 4;
        std::vector<std::uint16_t> wide;
        std::vector<std::uint8_t> narrow;
        try {
            if (rgb.depth > 8)
                wide.resize(rowSamples * image->height);
            else
                narrow.resize(rowSamples * image->height);
        } catch (const std::bad_alloc&) {
            return {};
        }
        rgb.pixels = rgb.depth > 8 ? reinterpret_cast<uint8_t*>(wide.data()) : narrow.data();
        rgb.rowBytes = std::uint32_t(rowSamples * sampleBytes);
        if (api_.avifImageYUVToRGB(image, &rgb) != AVIF_RESULT_OK) return {};

        ColourInfo colour = codedColour(image->colorPrimaries, image->transferCharacteristics);
        if (image->icc.size > 0)
            colour.icc = QByteArray(reinterpret_cast<const char*>(image->icc.data),
                                    qsizetype(image->icc.size));
        const bool alpha = image->alphaPlane != nullptr;
        const int width = int(image->width);
        const int height = int(image->height);
        QImage picture =
            rgb.depth > 8
                ? displayImage(Samples<std::uint16_t>{wide.data(), width, height, rowSamples,
                                                      (1 << rgb.depth) - 1, alpha},
                               colour)
                : displayImage(
                      Samples<std::uint8_t>{narrow.data(), width, height, rowSamples, 255, alpha},
                      colour);
        if (picture.isNull()) return picture;
        // The file's transformations in their order: rotation anticlockwise, then mirroring.
        // Where it has neither, an Exif orientation decides (some writers leave it at that).
        if (!(image->transformFlags & (AVIF_TRANSFORM_IROT | AVIF_TRANSFORM_IMIR)) &&
            image->exif.size > 0) {
            return oriented(picture, exifBlockOrientation(image->exif.data, image->exif.size));
        }
        if (image->transformFlags & AVIF_TRANSFORM_IROT && (image->irot.angle & 3) != 0)
            picture = picture.transformed(QTransform().rotate(-90.0 * (image->irot.angle & 3)));
        if (image->transformFlags & AVIF_TRANSFORM_IMIR)
            picture = picture.mirrored(image->imir.mode == 1, image->imir.mode == 0);
        return picture;
    }

    const AvifApi& api_;
    avifDecoder* decoder_ = nullptr;
    bool parsed_ = false;
};

class AvifFrameSource final : public FrameSource {
public:
    AvifFrameSource(const AvifApi& api, QByteArray encoded)
        : encoded_(std::move(encoded)), decoder_(api, encoded_) {}

    bool parsed() const { return decoder_.parsed() && decoder_.frameCount() > 1; }
    bool rewind() override { return decoder_.rewind(); }
    bool readFrame(QImage* frame, int* delayMs) override { return decoder_.next(frame, delayMs); }
    int loopCount() const override { return -1; }  // sequences carry no count of loops here

private:
    QByteArray encoded_;  // declared before the decoder, which reads it in place
    Decoder decoder_;
};

}  // namespace

bool avifAvailable() {
    return avifApi() != nullptr;
}

bool looksLikeAvif(const QByteArray& data) {
    return isoBrand(data, {"avif", "avis"});
}

DecodedPicture decodeAvif(const QByteArray& data) {
    const AvifApi* api = avifApi();
    if (!api) return {QImage(), ErrDecoderFailure};
    Decoder decoder(*api, data);
    QImage first;
    int delayMs = 0;
    if (!decoder.parsed() || !decoder.next(&first, &delayMs)) return invalidPicture();
    return {first, ErrNone, decoder.frameCount() > 1 ? data : QByteArray()};
}

std::unique_ptr<FrameSource> openAvifFrames(const QByteArray& encoded) {
    const AvifApi* api = avifApi();
    if (!api || !looksLikeAvif(encoded)) return nullptr;
    auto source = std::make_unique<AvifFrameSource>(*api, encoded);
    if (!source->parsed()) return nullptr;
    return source;
}

}  // namespace mofu::decode
