// WebP by rows, through libwebp's incremental decoder fed the frame a band of bytes at a time.

#include "viewer/webp_rows.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>

#include "platform/late_library.h"
#include "viewer/decode_formats.h"

namespace mofu::decode {

namespace {

// Opened on the first WebP read by rows. The reader helper has them loaded already, for Qt's
// reader; the program itself never loads them.
constexpr char kLibrary[] = "libwebp.so.7";
constexpr char kDemuxLibrary[] = "libwebpdemux.so.2";

struct WebpApi {
    MOFU_LATE_FUNCTION(kLibrary, WebPGetFeaturesInternal);
    MOFU_LATE_FUNCTION(kLibrary, WebPInitDecBufferInternal);
    MOFU_LATE_FUNCTION(kLibrary, WebPINewDecoder);
    MOFU_LATE_FUNCTION(kLibrary, WebPIUpdate);
    MOFU_LATE_FUNCTION(kLibrary, WebPIDecGetRGB);
    MOFU_LATE_FUNCTION(kLibrary, WebPIDelete);
    MOFU_LATE_FUNCTION(kDemuxLibrary, WebPDemuxInternal);
    MOFU_LATE_FUNCTION(kDemuxLibrary, WebPDemuxGetI);
    MOFU_LATE_FUNCTION(kDemuxLibrary, WebPDemuxGetFrame);
    MOFU_LATE_FUNCTION(kDemuxLibrary, WebPDemuxReleaseIterator);
    MOFU_LATE_FUNCTION(kDemuxLibrary, WebPDemuxDelete);

    bool complete() const {
        return WebPGetFeaturesInternal && WebPInitDecBufferInternal && WebPINewDecoder &&
               WebPIUpdate && WebPIDecGetRGB && WebPIDelete && WebPDemuxInternal && WebPDemuxGetI &&
               WebPDemuxGetFrame && WebPDemuxReleaseIterator && WebPDemuxDelete;
    }

    VP8StatusCode features(const uint8_t* data, std::size_t size,
                           WebPBitstreamFeatures* features) const {
        return WebPGetFeaturesInternal(data, size, features, WEBP_DECODER_ABI_VERSION);
    }
};

const WebpApi* webpApi() {
    static const WebpApi api;
    return api.complete() ? &api : nullptr;
}

// The same bound as the one Qt's reader is held to (see decodeWithQt): a lossless WebP can
// spend no bits at all on a pixel.
constexpr qint64 kMostPixelsPerByte = 1024;

// A band is a few milliseconds of decoding: the rows show up in about this many steps, and a
// stop is heard soon.
constexpr std::size_t kBands = 48;
constexpr std::size_t kFewestBandBytes = 16 * 1024;

// The file's first frame, found as Qt's reader finds it; released with the object.
class FirstFrame {
public:
    FirstFrame(const WebpApi& api, const QByteArray& data) : api_(api) {
        const WebPData whole{bytes(data), std::size_t(data.size())};
        demuxer_ = api_.WebPDemuxInternal(&whole, 0, nullptr, WEBP_DEMUX_ABI_VERSION);
        found_ = demuxer_ && api_.WebPDemuxGetFrame(demuxer_, 1, &frame_);
    }
    ~FirstFrame() {
        if (found_) api_.WebPDemuxReleaseIterator(&frame_);
        if (demuxer_) api_.WebPDemuxDelete(demuxer_);
    }
    FirstFrame(const FirstFrame&) = delete;
    FirstFrame& operator=(const FirstFrame&) = delete;

    bool found() const { return found_; }
    bool hasProfile() const {
        return (api_.WebPDemuxGetI(demuxer_, WEBP_FF_FORMAT_FLAGS) & ICCP_FLAG) != 0;
    }
    const WebPIterator& frame() const { return frame_; }

private:
    const WebpApi& api_;
    WebPDemuxer* demuxer_ = nullptr;
    WebPIterator frame_{};
    bool found_ = false;
};

class Incremental {
public:
    Incremental(const WebpApi& api, WebPDecBuffer* output)
        : api_(api), decoder_(api.WebPINewDecoder(output)) {}
    ~Incremental() {
        if (decoder_) api_.WebPIDelete(decoder_);
    }
    Incremental(const Incremental&) = delete;
    Incremental& operator=(const Incremental&) = delete;

    explicit operator bool() const { return decoder_ != nullptr; }
    VP8StatusCode update(const uint8_t* data, std::size_t size) {
        return api_.WebPIUpdate(decoder_, data, size);
    }
    // Rows written so far.
    int rows() const {
        int last = 0;
        return api_.WebPIDecGetRGB(decoder_, &last, nullptr, nullptr, nullptr) ? last : 0;
    }

private:
    const WebpApi& api_;
    WebPIDecoder* decoder_;
};

}  // namespace

bool looksLikeWebp(const QByteArray& data) {
    return data.size() >= 12 && data.startsWith("RIFF") && data.mid(8, 4) == "WEBP";
}

bool webpAvailable() {
    return webpApi() != nullptr;
}

std::optional<DecodedPicture> decodeWebpRows(const QByteArray& data, const WebpRowsOut& out) {
    const WebpApi* api = webpApi();
    if (!api || !out.canvas || !out.rows || !looksLikeWebp(data)) return std::nullopt;
    // The header as Qt's reader reads it (its first bytes only): animated, and with alpha?
    WebPBitstreamFeatures header{};
    constexpr qsizetype kHeaderBytes = sizeof(WebPBitstreamFeatures);
    if (data.size() < kHeaderBytes ||
        api->features(bytes(data), kHeaderBytes, &header) != VP8_STATUS_OK ||
        header.has_animation) {
        return std::nullopt;
    }
    qint64 pixels = 0;
    if (!sizeAllowed(header.width, header.height) ||
        !checkedArea(header.width, header.height, &pixels) ||
        !plausibleForFile(pixels, data.size(), kMostPixelsPerByte)) {
        return std::nullopt;
    }
    const FirstFrame first(*api, data);
    if (!first.found() || first.hasProfile()) return std::nullopt;
    const WebPIterator& frame = first.frame();
    // The frame's own header must read, as Qt's reader requires before decoding it.
    WebPBitstreamFeatures features{};
    if (api->features(frame.fragment.bytes, frame.fragment.size, &features) != VP8_STATUS_OK ||
        !sizeAllowed(frame.width, frame.height)) {
        return std::nullopt;
    }

    const QSize size(frame.width, frame.height);
    const QImage::Format format = header.has_alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QImage canvas = out.canvas(size, format);
    if (canvas.isNull() || canvas.size() != size || canvas.format() != format) return std::nullopt;

    WebPDecBuffer output;
    if (!api->WebPInitDecBufferInternal(&output, WEBP_DECODER_ABI_VERSION)) return invalidPicture();
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    output.colorspace = MODE_BGRA;
#else
    output.colorspace = MODE_ARGB;
#endif
    output.is_external_memory = 1;
    output.u.RGBA.rgba = canvas.bits();  // the canvas's own memory: nobody else holds it yet
    output.u.RGBA.stride = int(canvas.bytesPerLine());
    output.u.RGBA.size = std::size_t(canvas.sizeInBytes());
    Incremental decoder(*api, &output);
    if (!decoder) return invalidPicture();

    // The whole frame is in memory; it is handed over a band more at a time, and each update
    // decodes what the bytes so far allow.
    const std::size_t total = frame.fragment.size;
    const std::size_t band = std::max(kFewestBandBytes, total / kBands);
    std::size_t fed = 0;
    int shown = 0;
    for (;;) {
        fed = std::min(total, fed + band);
        const VP8StatusCode status = decoder.update(frame.fragment.bytes, fed);
        if (status == VP8_STATUS_OK) return DecodedPicture(canvas, ErrNone);
        if (status != VP8_STATUS_SUSPENDED || fed == total) return invalidPicture();
        const int done = std::min(decoder.rows(), size.height());
        if (done > shown) {
            shown = done;
            if (!out.rows(canvas, shown)) return invalidPicture();
        }
    }
}

}  // namespace mofu::decode
