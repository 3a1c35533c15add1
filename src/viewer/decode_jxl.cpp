// JPEG XL through libjxl: stills and animations (whole frames, composed by the library), turned
// as the codestream's orientation says (libjxl does that unless told otherwise).

#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>

#include <QThread>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/late_library.h"
#include "viewer/decode_formats.h"
#include "viewer/frame_source.h"
#include "viewer/hdr_tone.h"

namespace mofu::decode {

namespace {

// Opened when the first JPEG XL is read, like the other libraries of rare formats.
constexpr char kLibrary[] = "libjxl.so.0.7";

// Each member names one libjxl function looked up in kLibrary. complete() is true only when all
// sixteen were found, and jxlApi() hands out the table only then, so no caller has to test a
// single function before calling it.
struct JxlApi {
    MOFU_LATE_FUNCTION(kLibrary, JxlDecoderCreate);
    MOFU_LATE_FUNCTION(kLibrary, JxlDecoderDestroy);
    MOFU_LATE_FUNCTION(kLibrary, JxlDecoderRewind);
    MOFU_LATE_FUNCTION(kLibrary, JxlDecoderSubscribeEvents);
    MOFU_LATE_FUNCTION(kLibrary, JxlDecoderSetUnpremultiplyAlpha);
    MOFU_LATE_FUNCTION(kLibrary, JxlDecoderSetInput);
    MOFU_LATE_FUNCTION(kLibrary, JxlDecoderCloseInput);
    MOFU_LATE_FUNCTION(kLibrary, JxlDecoderProcessInput);
    MOFU_LATE_FUNCTION(kLibrary, JxlDecoderGetBasicInfo);
    MOFU_LATE_FUNCTION(kLibrary, JxlDecoderGetColorAsEncodedProfile);
    MOFU_LATE_FUNCTION(kLibrary, JxlDecoderGetICCProfileSize);
    MOFU_LATE_FUNCTION(kLibrary, JxlDecoderGetColorAsICCProfile);
    MOFU_LATE_FUNCTION(kLibrary, JxlDecoderGetFrameHeader);
    MOFU_LATE_FUNCTION(kLibrary, JxlDecoderImageOutBufferSize);
    MOFU_LATE_FUNCTION(kLibrary, JxlDecoderSetImageOutBuffer);
    MOFU_LATE_FUNCTION(kLibrary, JxlDecoderSetParallelRunner);

    bool complete() const {
        return JxlDecoderCreate && JxlDecoderDestroy && JxlDecoderRewind &&
               JxlDecoderSubscribeEvents && JxlDecoderSetUnpremultiplyAlpha && JxlDecoderSetInput &&
               JxlDecoderCloseInput && JxlDecoderProcessInput && JxlDecoderGetBasicInfo &&
               JxlDecoderGetColorAsEncodedProfile && JxlDecoderGetICCProfileSize &&
               JxlDecoderGetColorAsICCProfile && JxlDecoderGetFrameHeader &&
               JxlDecoderImageOutBufferSize && JxlDecoderSetImageOutBuffer &&
               JxlDecoderSetParallelRunner;
    }
};

// The library's thread pool, where its package is there too: without it frames decode on one core.
constexpr char kThreadsLibrary[] = "libjxl_threads.so.0.7";

// The thread pool's three functions come from a separate library. Decoder uses them only when all
// three are present; otherwise it leaves the decoder's default runner in place.
struct JxlThreadsApi {
    MOFU_LATE_FUNCTION(kThreadsLibrary, JxlThreadParallelRunner);
    MOFU_LATE_FUNCTION(kThreadsLibrary, JxlThreadParallelRunnerCreate);
    MOFU_LATE_FUNCTION(kThreadsLibrary, JxlThreadParallelRunnerDestroy);

    bool complete() const {
        return JxlThreadParallelRunner && JxlThreadParallelRunnerCreate &&
               JxlThreadParallelRunnerDestroy;
    }
};

// The static is built once, on the first call, and shared afterwards. A null result means no pool,
// and Decoder then never creates a runner.
const JxlThreadsApi* jxlThreadsApi() {
    static const JxlThreadsApi api;
    return api.complete() ? &api : nullptr;
}

// A null result means JPEG XL cannot be read at all: jxlAvailable() reports false, decodeJxl
// answers ErrDecoderFailure and openJxlFrames answers null.
const JxlApi* jxlApi() {
    static const JxlApi api;
    return api.complete() ? &api : nullptr;
}

// Modular mode spends very few bytes on flat colour; real pictures beyond 16 megapixels stay far
// below this many pixels a byte.
constexpr qint64 kMostPixelsPerByte = 1024;

// Builds the colour description from libjxl's named encoding. It starts from ColourInfo's default
// primaries and white, replaces the primaries only for the cases listed, then handles the white
// point separately. A custom white therefore combines with named or custom primaries.
ColourInfo encodedColour(const JxlColorEncoding& e) {
    ColourInfo colour;
    Chromaticities c = colour.primaries;
    switch (e.primaries) {
        case JXL_PRIMARIES_2100:
            c = *codedPrimaries(9);
            break;
        case JXL_PRIMARIES_P3:
            c = *codedPrimaries(12);
            break;
        // Custom primaries keep the white point already in c; the switch below may still replace
        // it.
        case JXL_PRIMARIES_CUSTOM:
            c = {c.wx,
                 c.wy,
                 e.primaries_red_xy[0],
                 e.primaries_red_xy[1],
                 e.primaries_green_xy[0],
                 e.primaries_green_xy[1],
                 e.primaries_blue_xy[0],
                 e.primaries_blue_xy[1]};
            break;
        default:
            break;
    }
    // Runs after the primaries so that it overrides whatever white the primaries step left in c.
    // That white stands only in the default case.
    switch (e.white_point) {
        case JXL_WHITE_POINT_DCI:
            c.wx = 0.314;
            c.wy = 0.351;
            break;
        case JXL_WHITE_POINT_E:
            c.wx = c.wy = 1.0 / 3;
            break;
        case JXL_WHITE_POINT_CUSTOM:
            c.wx = e.white_point_xy[0];
            c.wy = e.white_point_xy[1];
            break;
        default:
            break;
    }
    colour.primaries = c;
    switch (e.transfer_function) {
        case JXL_TRANSFER_FUNCTION_LINEAR:
            colour.transfer = Transfer::Linear;
            break;
        case JXL_TRANSFER_FUNCTION_PQ:
            colour.transfer = Transfer::Pq;
            break;
        case JXL_TRANSFER_FUNCTION_HLG:
            colour.transfer = Transfer::Hlg;
            break;
        case JXL_TRANSFER_FUNCTION_DCI:
            colour.transfer = Transfer::Gamma;
            colour.gamma = 2.6;
            break;
        case JXL_TRANSFER_FUNCTION_GAMMA:  // the encoding exponent, below 1
            // For example, an encoding exponent of 0.45 gives colour.gamma = 1 / 0.45 ≈ 2.22. A
            // value of 0 or above 1 leaves the transfer at its default.
            if (e.gamma > 0 && e.gamma <= 1) {
                colour.transfer = Transfer::Gamma;
                colour.gamma = 1 / e.gamma;
            }
            break;
        default:
            break;
    }
    return colour;
}

// One decoder over a file's bytes, which must outlive it, going from event to event.
class Decoder {
public:
    // threads_ is already set here by its default member initializer. A pool is made only when
    // more than one core is reported. If any creation fails, ok_ keeps its false default and every
    // later call refuses.
    Decoder(const JxlApi& api, const QByteArray& encoded) : api_(api), encoded_(encoded) {
        decoder_ = api_.JxlDecoderCreate(nullptr);
        if (!decoder_) return;
        const int cores = QThread::idealThreadCount();
        if (threads_ && cores > 1) {
            runner_ = threads_->JxlThreadParallelRunnerCreate(nullptr, std::size_t(cores));
            if (runner_)
                api_.JxlDecoderSetParallelRunner(decoder_, threads_->JxlThreadParallelRunner,
                                                 runner_);
        }
        ok_ = start();
    }
    // The decoder goes first, so it never outlives the runner it was set to use.
    ~Decoder() {
        if (decoder_) api_.JxlDecoderDestroy(decoder_);
        if (runner_) threads_->JxlThreadParallelRunnerDestroy(runner_);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // start() subscribes to the events again, hands over the input again and clears the progress
    // flags. The next call to readHeader() or next() then works through the file from its first
    // event.
    bool rewind() {
        if (!decoder_) return false;
        api_.JxlDecoderRewind(decoder_);
        ok_ = start();
        return ok_;
    }

    // Runs until the header and colour are known; false when the file is refused.
    bool readHeader() {
        // ok_ stays false once a step fails, so this loop and every later call stop at once. Once
        // haveColour_ is set, a second call returns without stepping.
        while (ok_ && !haveColour_)
            ok_ = step();
        return ok_;
    }

    bool animated() const { return info_.have_animation; }
    int loopCount() const {
        // A stored count of 0 gives -1; otherwise the count drops by one, so 3 becomes 2.
        return info_.animation.num_loops == 0 ? -1 : int(info_.animation.num_loops) - 1;
    }

    // The next whole frame and its duration in ms.
    bool next(QImage* frame, int* delayMs) {
        // The header comes first, so that colour_, format_ and the sides are known before any
        // frame's pixels arrive.
        if (!readHeader()) return false;
        frameReady_ = false;
        // Stops at a frame's FULL_IMAGE event or at SUCCESS. After the last frame of an animation,
        // finished_ is set and the result is false.
        while (ok_ && !frameReady_ && !finished_)
            ok_ = step();
        if (!ok_ || !frameReady_) return false;
        *frame = toImage();
        *delayMs = delayMs_;
        return !frame->isNull();
    }

private:
    bool start() {
        haveColour_ = frameReady_ = finished_ = false;
        const int events =
            JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FRAME | JXL_DEC_FULL_IMAGE;
        // The whole file is handed over at once and the input closed. Data the decoder still needs
        // after that is an error rather than a wait, which step() treats as a failure.
        // JxlDecoderCloseInput returns nothing, so the comma expression turns it into true.
        return api_.JxlDecoderSubscribeEvents(decoder_, events) == JXL_DEC_SUCCESS &&
               api_.JxlDecoderSetUnpremultiplyAlpha(decoder_, JXL_TRUE) == JXL_DEC_SUCCESS &&
               api_.JxlDecoderSetInput(decoder_, bytes(encoded_), std::size_t(encoded_.size())) ==
                   JXL_DEC_SUCCESS &&
               (api_.JxlDecoderCloseInput(decoder_), true);
    }

    // One event; false on an error or a picture refused.
    bool step() {
        switch (api_.JxlDecoderProcessInput(decoder_)) {
            case JXL_DEC_BASIC_INFO:
                return basicInfo();
            case JXL_DEC_COLOR_ENCODING:
                haveColour_ = true;
                colour_ = dataColour();
                // Only a brightness strictly between 0 and 10000 replaces the default peak.
                if (info_.intensity_target > 0 && info_.intensity_target < 10000)
                    colour_.peakNits = info_.intensity_target;
                return true;
            case JXL_DEC_FRAME:
                return frameHeader();
            // libjxl asks for the output buffer before each frame's pixels even though this event
            // is not in the subscribed set.
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
                return outBuffer();
            case JXL_DEC_FULL_IMAGE:
                frameReady_ = true;
                return true;
            case JXL_DEC_SUCCESS:
                finished_ = true;
                return true;
            default:  // an error, or input missing from a file that is all there
                return false;
        }
    }

    bool basicInfo() {
        if (api_.JxlDecoderGetBasicInfo(decoder_, &info_) != JXL_DEC_SUCCESS) return false;
        qint64 pixels = 0;
        // The area check and the pixels-per-byte bound refuse a header whose sides are too large
        // for the file's size.
        if (!sizeAllowed(info_.xsize, info_.ysize) ||
            !checkedArea(info_.xsize, info_.ysize, &pixels) ||
            !plausibleForFile(pixels, encoded_.size(), kMostPixelsPerByte)) {
            return false;
        }
        // Orientations 5 to 8 swap the sides; the frames come out turned.
        const bool swapped = info_.orientation >= JXL_ORIENT_TRANSPOSE;
        // For example, a 4000 x 3000 codestream with orientation 6 comes out 3000 wide and 4000
        // high.
        width_ = int(swapped ? info_.ysize : info_.xsize);
        height_ = int(swapped ? info_.xsize : info_.ysize);
        wide_ = info_.bits_per_sample > 8;
        // Four channels are always requested, with or without alpha. Samples are 16-bit whenever
        // the file stores more than 8 bits.
        format_ = {4, wide_ ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
        return true;
    }

    // Prefers the named encoding. It falls back to the ICC profile, limited to kMaxPictureBytes,
    // and returns an empty ColourInfo when neither can be had.
    ColourInfo dataColour() const {
        JxlColorEncoding encoding{};
        if (api_.JxlDecoderGetColorAsEncodedProfile(
                decoder_, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &encoding) == JXL_DEC_SUCCESS) {
            return encodedColour(encoding);
        }
        ColourInfo colour;
        std::size_t size = 0;
        if (api_.JxlDecoderGetICCProfileSize(decoder_, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                             &size) != JXL_DEC_SUCCESS ||
            size == 0 || qint64(size) > kMaxPictureBytes) {
            return colour;
        }
        QByteArray icc(qsizetype(size), Qt::Uninitialized);
        if (api_.JxlDecoderGetColorAsICCProfile(decoder_, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                                reinterpret_cast<uint8_t*>(icc.data()),
                                                size) == JXL_DEC_SUCCESS) {
            colour.icc = icc;
        }
        return colour;
    }

    bool frameHeader() {
        JxlFrameHeader header{};
        if (api_.JxlDecoderGetFrameHeader(decoder_, &header) != JXL_DEC_SUCCESS) return false;
        delayMs_ = 0;
        const JxlAnimationHeader& a = info_.animation;
        if (info_.have_animation && a.tps_numerator > 0) {
            // The duration counts ticks of tps_numerator / tps_denominator per second. For
            // example, 100/1 ticks and a duration of 5 give 1000 * 5 * 1 / 100 = 50 ms. Results
            // are clamped to an hour.
            const double ms = 1000.0 * header.duration * a.tps_denominator / a.tps_numerator;
            delayMs_ = int(std::lround(std::clamp(ms, 0.0, 3600.0 * 1000)));
        }
        return true;
    }

    bool outBuffer() {
        std::size_t size = 0;
        // The sides may be swapped, but the product stays the same. An exact match with the
        // library's size keeps toImage's stride of width * 4 samples right.
        const std::size_t expected =
            std::size_t(width_) * std::size_t(height_) * 4 * (wide_ ? 2 : 1);
        if (api_.JxlDecoderImageOutBufferSize(decoder_, &format_, &size) != JXL_DEC_SUCCESS ||
            size != expected) {
            return false;
        }
        try {
            // The vector holds 16-bit elements, so bytes are halved, rounding up. A 3000 x 2000
            // 8-bit frame needs 24,000,000 bytes, which is 12,000,000 elements. A failed
            // allocation refuses the picture rather than throwing through the decoder.
            pixels_.resize((size + 1) / 2);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return api_.JxlDecoderSetImageOutBuffer(decoder_, &format_, pixels_.data(), size) ==
               JXL_DEC_SUCCESS;
    }

    // Rows are width * 4 interleaved samples. alpha tells displayImage whether the fourth channel
    // carries anything. Eight-bit frames read the same vector through a byte pointer.
    QImage toImage() const {
        const std::size_t rowSamples = std::size_t(width_) * 4;
        const bool alpha = info_.alpha_bits > 0;
        if (wide_) {
            return displayImage(
                Samples<std::uint16_t>{pixels_.data(), width_, height_, rowSamples, 65535, alpha},
                colour_);
        }
        const auto* narrow = reinterpret_cast<const std::uint8_t*>(pixels_.data());
        return displayImage(Samples<std::uint8_t>{narrow, width_, height_, rowSamples, 255, alpha},
                            colour_);
    }

    const JxlApi& api_;
    // Only a reference is kept, so the bytes must outlive the decoder. JxlFrameSource guarantees
    // this by member order.
    const QByteArray& encoded_;
    JxlDecoder* decoder_ = nullptr;
    const JxlThreadsApi* threads_ = jxlThreadsApi();
    void* runner_ = nullptr;
    JxlBasicInfo info_{};
    JxlPixelFormat format_{};
    ColourInfo colour_;
    std::vector<std::uint16_t> pixels_;  // 8-bit frames use its bytes
    int width_ = 0;
    int height_ = 0;
    int delayMs_ = 0;
    bool wide_ = false;
    bool ok_ = false;
    bool haveColour_ = false;
    bool frameReady_ = false;
    bool finished_ = false;
};

// Owns its own copy of the encoded bytes for the decoder to read in place, and forwards rewinding
// and frame reading to it.
class JxlFrameSource final : public FrameSource {
public:
    JxlFrameSource(const JxlApi& api, QByteArray encoded)
        : encoded_(std::move(encoded)), decoder_(api, encoded_) {}

    // Reads the header first, so the animation flag is filled before it is asked.
    bool animated() { return decoder_.readHeader() && decoder_.animated(); }
    bool rewind() override { return decoder_.rewind(); }
    bool readFrame(QImage* frame, int* delayMs) override { return decoder_.next(frame, delayMs); }
    int loopCount() const override { return decoder_.loopCount(); }

private:
    QByteArray encoded_;  // declared before the decoder, which reads it in place
    Decoder decoder_;
};

}  // namespace

bool jxlAvailable() {
    return jxlApi() != nullptr;
}

bool looksLikeJxl(const QByteArray& data) {
    static const char kContainer[] = "\0\0\0\x0CJXL \r\n\x87\n";
    // A bare codestream starts FF 0A. memcmp compares all 12 container bytes, leading zero bytes
    // included.
    return (data.size() >= 2 && uchar(data[0]) == 0xFF && uchar(data[1]) == 0x0A) ||
           (data.size() >= 12 && std::memcmp(data.constData(), kContainer, 12) == 0);
}

// Decodes the first frame only. For an animation, the encoded bytes go back with it so that the
// frames can be opened later; a still returns an empty array.
DecodedPicture decodeJxl(const QByteArray& data) {
    const JxlApi* api = jxlApi();
    if (!api) return {QImage(), ErrDecoderFailure};
    Decoder decoder(*api, data);
    QImage first;
    int delayMs = 0;
    if (!decoder.next(&first, &delayMs)) return invalidPicture();
    return {first, ErrNone, decoder.animated() ? data : QByteArray()};
}

std::unique_ptr<FrameSource> openJxlFrames(const QByteArray& encoded) {
    const JxlApi* api = jxlApi();
    // Returns null when the library is missing, when the signature is not recognised, or when the
    // file is a still.
    if (!api || !looksLikeJxl(encoded)) return nullptr;
    auto source = std::make_unique<JxlFrameSource>(*api, encoded);
    if (!source->animated()) return nullptr;
    return source;
}

}  // namespace mofu::decode
