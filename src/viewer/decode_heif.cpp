// HEIC/HEIF through libheif: the file's primary picture, which libheif returns already cropped,
// turned and mirrored as the file's properties say. Where it has such properties, its Exif
// orientation only repeats them and is not applied again; where it has none, Exif decides.

#include <libheif/heif.h>

#include <QThread>

#include <cmath>

#include "platform/late_library.h"
#include "viewer/decode_formats.h"
#include "viewer/hdr_tone.h"

namespace mofu::decode {

namespace {

// Opened when the first HEIF is read: linking it would load its codecs on every start.
constexpr char kLibrary[] = "libheif.so.1";

// The libheif entry points used by decodeHeif and its helpers. None of them is called unless
// complete() has found every one non-null.
struct HeifApi {
    MOFU_LATE_FUNCTION(kLibrary, heif_context_alloc);
    MOFU_LATE_FUNCTION(kLibrary, heif_context_free);
    MOFU_LATE_FUNCTION(kLibrary, heif_context_set_maximum_image_size_limit);
    MOFU_LATE_FUNCTION(kLibrary, heif_context_set_max_decoding_threads);
    MOFU_LATE_FUNCTION(kLibrary, heif_context_read_from_memory_without_copy);
    MOFU_LATE_FUNCTION(kLibrary, heif_context_get_primary_image_handle);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_handle_release);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_handle_get_width);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_handle_get_height);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_handle_get_luma_bits_per_pixel);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_handle_has_alpha_channel);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_handle_get_color_profile_type);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_handle_get_raw_color_profile_size);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_handle_get_raw_color_profile);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_handle_get_nclx_color_profile);
    MOFU_LATE_FUNCTION(kLibrary, heif_nclx_color_profile_free);
    MOFU_LATE_FUNCTION(kLibrary, heif_decoding_options_alloc);
    MOFU_LATE_FUNCTION(kLibrary, heif_decoding_options_free);
    MOFU_LATE_FUNCTION(kLibrary, heif_decode_image);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_release);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_get_width);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_get_height);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_get_bits_per_pixel_range);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_get_plane_readonly);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_has_content_light_level);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_get_content_light_level);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_has_mastering_display_colour_volume);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_get_mastering_display_colour_volume);
    MOFU_LATE_FUNCTION(kLibrary, heif_mastering_display_colour_volume_decode);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_handle_get_list_of_metadata_block_IDs);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_handle_get_metadata_size);
    MOFU_LATE_FUNCTION(kLibrary, heif_image_handle_get_metadata);

    bool complete() const {
        // All the pointers sit in one array so that a single loop can check them. A member added
        // above must also be listed here, or complete() would pass without it.
        const void* all[] = {
            reinterpret_cast<const void*>(heif_context_alloc),
            reinterpret_cast<const void*>(heif_context_free),
            reinterpret_cast<const void*>(heif_context_set_maximum_image_size_limit),
            reinterpret_cast<const void*>(heif_context_set_max_decoding_threads),
            reinterpret_cast<const void*>(heif_context_read_from_memory_without_copy),
            reinterpret_cast<const void*>(heif_context_get_primary_image_handle),
            reinterpret_cast<const void*>(heif_image_handle_release),
            reinterpret_cast<const void*>(heif_image_handle_get_width),
            reinterpret_cast<const void*>(heif_image_handle_get_height),
            reinterpret_cast<const void*>(heif_image_handle_get_luma_bits_per_pixel),
            reinterpret_cast<const void*>(heif_image_handle_has_alpha_channel),
            reinterpret_cast<const void*>(heif_image_handle_get_color_profile_type),
            reinterpret_cast<const void*>(heif_image_handle_get_raw_color_profile_size),
            reinterpret_cast<const void*>(heif_image_handle_get_raw_color_profile),
            reinterpret_cast<const void*>(heif_image_handle_get_nclx_color_profile),
            reinterpret_cast<const void*>(heif_nclx_color_profile_free),
            reinterpret_cast<const void*>(heif_decoding_options_alloc),
            reinterpret_cast<const void*>(heif_decoding_options_free),
            reinterpret_cast<const void*>(heif_decode_image),
            reinterpret_cast<const void*>(heif_image_release),
            reinterpret_cast<const void*>(heif_image_get_width),
            reinterpret_cast<const void*>(heif_image_get_height),
            reinterpret_cast<const void*>(heif_image_get_bits_per_pixel_range),
            reinterpret_cast<const void*>(heif_image_get_plane_readonly),
            reinterpret_cast<const void*>(heif_image_has_content_light_level),
            reinterpret_cast<const void*>(heif_image_get_content_light_level),
            reinterpret_cast<const void*>(heif_image_has_mastering_display_colour_volume),
            reinterpret_cast<const void*>(heif_image_get_mastering_display_colour_volume),
            reinterpret_cast<const void*>(heif_mastering_display_colour_volume_decode),
            reinterpret_cast<const void*>(heif_image_handle_get_list_of_metadata_block_IDs),
            reinterpret_cast<const void*>(heif_image_handle_get_metadata_size),
            reinterpret_cast<const void*>(heif_image_handle_get_metadata)};
        for (const void* function : all)
            if (!function) return false;
        return true;
    }
};

const HeifApi* heifApi() {
    // Built once, on the first call, as a function-local static. Its pointers never change after
    // that, so every call gives the same answer.
    static const HeifApi api;
    return api.complete() ? &api : nullptr;
}

// HEVC spends very few bytes on flat colour; real pictures beyond 16 megapixels stay far below
// this many pixels a byte.
constexpr qint64 kMostPixelsPerByte = 1024;

// Owners of libheif's objects.
struct Context {
    // Declared before context, whose default initialiser calls through it. Aggregate
    // initialisation such as Context{api} depends on that order.
    const HeifApi& api;
    // Null when allocation fails; decodeHeif then reports ErrDecoderFailure.
    heif_context* context = api.heif_context_alloc();
    ~Context() {
        if (context) api.heif_context_free(context);
    }
};
struct Handle {
    const HeifApi& api;
    // Filled through &handle.handle by the call that fetches the primary image, and released on
    // every return path.
    heif_image_handle* handle = nullptr;
    ~Handle() {
        if (handle) api.heif_image_handle_release(handle);
    }
};
struct Image {
    const HeifApi& api;
    // Filled by heif_decode_image. Declared in decodeHeif after the handle and context, it is
    // released before them.
    heif_image* image = nullptr;
    ~Image() {
        if (image) api.heif_image_release(image);
    }
};
struct Options {
    const HeifApi& api;
    // Like Context, it relies on api being declared first. A null result is reported as a decoder
    // failure.
    heif_decoding_options* options = api.heif_decoding_options_alloc();
    ~Options() {
        if (options) api.heif_decoding_options_free(options);
    }
};

// Chooses by profile type. A raw ICC profile ('prof' or 'rICC') is copied into colour.icc, and
// nclx codes go through codedColour. Any other type leaves a default ColourInfo.
ColourInfo colourOf(const HeifApi& api, const heif_image_handle* handle) {
    ColourInfo colour;
    switch (api.heif_image_handle_get_color_profile_type(handle)) {
        case heif_color_profile_type_prof:
        case heif_color_profile_type_rICC: {
            const std::size_t size = api.heif_image_handle_get_raw_color_profile_size(handle);
            // An empty profile is skipped, as is one larger than the picture limit. The buffer is
            // left uninitialised because libheif fills it, and it is kept only when the read
            // succeeds.
            if (size == 0 || qint64(size) > kMaxPictureBytes) break;
            QByteArray icc(qsizetype(size), Qt::Uninitialized);
            if (api.heif_image_handle_get_raw_color_profile(handle, icc.data()).code ==
                heif_error_Ok)
                colour.icc = icc;
            break;
        }
        case heif_color_profile_type_nclx: {
            heif_color_profile_nclx* nclx = nullptr;
            if (api.heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok &&
                nclx) {
                colour = codedColour(nclx->color_primaries, nclx->transfer_characteristics);
            }
            // Freed whenever a profile was handed back, even if the call reported an error.
            if (nclx) api.heif_nclx_color_profile_free(nclx);
            break;
        }
        default:
            break;
    }
    return colour;
}

// The brightest the picture gets, from its content light level or its mastering display.
double peakNits(const HeifApi& api, const heif_image* image) {
    // The content light level wins when it is positive. Otherwise the decoded mastering display's
    // maximum luminance is used. The result is 0 when neither gives a positive value.
    if (api.heif_image_has_content_light_level(image)) {
        heif_content_light_level level{};
        api.heif_image_get_content_light_level(image, &level);
        if (level.max_content_light_level > 0) return level.max_content_light_level;
    }
    if (api.heif_image_has_mastering_display_colour_volume(image)) {
        heif_mastering_display_colour_volume raw{};
        heif_decoded_mastering_display_colour_volume volume{};
        api.heif_image_get_mastering_display_colour_volume(image, &raw);
        if (api.heif_mastering_display_colour_volume_decode(&raw, &volume).code == heif_error_Ok &&
            volume.max_display_mastering_luminance > 0) {
            return volume.max_display_mastering_luminance;
        }
    }
    return 0;
}

// The orientation of the picture's Exif block; 0 when it has none.
int exifOrientation(const HeifApi& api, const heif_image_handle* handle) {
    heif_item_id id = 0;
    // Asks for just one ID, so only the first Exif block is read. A count below 1 means there is
    // none.
    if (api.heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) < 1) return 0;
    const std::size_t size = api.heif_image_handle_get_metadata_size(handle, id);
    constexpr std::size_t kMostExifBytes = 1024 * 1024;
    // An empty block, or one over 1 MiB, is ignored rather than allocated.
    if (size == 0 || size > kMostExifBytes) return 0;
    QByteArray block(qsizetype(size), Qt::Uninitialized);
    if (api.heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok)
        return 0;
    return exifBlockOrientation(bytes(block), size);
}

}  // namespace

// Calling this performs the library lookup ahead of the first file.
bool heifAvailable() {
    return heifApi() != nullptr;
}

bool looksLikeHeif(const QByteArray& data) {
    // True when the 'ftyp' box names any of these eight brands as its major or a compatible brand.
    return isoBrand(data, {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"});
}

DecodedPicture decodeHeif(const QByteArray& data) {
    const HeifApi* found = heifApi();
    // A missing library gives ErrDecoderFailure rather than ErrInvalidPicture, so the file itself
    // is not blamed.
    if (!found) return {QImage(), ErrDecoderFailure};
    const HeifApi& api = *found;
    Context context{api};
    if (!context.context) return {QImage(), ErrDecoderFailure};
    // libheif's own limit is a side: the square of it in pixels.
    api.heif_context_set_maximum_image_size_limit(context.context,
                                                  int(std::sqrt(double(kMaxPictureBytes / 4))));
    api.heif_context_set_max_decoding_threads(context.context, QThread::idealThreadCount());
    // libheif reads data in place, so data must outlive context, which it does because context is
    // local.
    if (api.heif_context_read_from_memory_without_copy(context.context, data.constData(),
                                                       std::size_t(data.size()), nullptr)
            .code != heif_error_Ok) {
        return invalidPicture();
    }
    Handle handle{api};
    if (api.heif_context_get_primary_image_handle(context.context, &handle.handle).code !=
        heif_error_Ok) {
        return invalidPicture();
    }
    const int declaredWidth = api.heif_image_handle_get_width(handle.handle);
    const int declaredHeight = api.heif_image_handle_get_height(handle.handle);
    qint64 pixels = 0;
    // The declared size is refused before any decoding. A 20-megapixel header in a 10 KB file is
    // an example: 20971520 pixels exceeds kLargePicturePixels, and 20971520 / 1024 = 20480 exceeds
    // 10240 bytes, so it is refused.
    if (!sizeAllowed(declaredWidth, declaredHeight) ||
        !checkedArea(declaredWidth, declaredHeight, &pixels) ||
        !plausibleForFile(pixels, data.size(), kMostPixelsPerByte)) {
        return invalidPicture();
    }
    // Deeper luma asks for 16-bit interleaved RGBA in the host's byte order, so the samples can be
    // read as std::uint16_t directly. Shallower luma asks for 8-bit RGBA. Four channels are
    // requested either way, and alpha tells displayImage whether the fourth one matters.
    const bool wide = api.heif_image_handle_get_luma_bits_per_pixel(handle.handle) > 8;
    const bool alpha = api.heif_image_handle_has_alpha_channel(handle.handle) != 0;
    const heif_chroma layout = !wide ? heif_chroma_interleaved_RGBA
                               : Q_BYTE_ORDER == Q_LITTLE_ENDIAN
                                   ? heif_chroma_interleaved_RRGGBBAA_LE
                                   : heif_chroma_interleaved_RRGGBBAA_BE;
    Options options{api};
    if (!options.options) return {QImage(), ErrDecoderFailure};
    Image image{api};
    if (api.heif_decode_image(handle.handle, &image.image, heif_colorspace_RGB, layout,
                              options.options)
            .code != heif_error_Ok) {
        return invalidPicture();
    }
    // The decoded image's own dimensions and plane are what get read, so they are checked again
    // here.
    const int width = api.heif_image_get_width(image.image, heif_channel_interleaved);
    const int height = api.heif_image_get_height(image.image, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane =
        api.heif_image_get_plane_readonly(image.image, heif_channel_interleaved, &stride);
    const int bits = api.heif_image_get_bits_per_pixel_range(image.image, heif_channel_interleaved);
    // The 16-bit cap keeps the shift for maxValue within range.
    if (!plane || !sizeAllowed(width, height) || stride <= 0 || bits < 1 || bits > 16)
        return invalidPicture();

    ColourInfo colour = colourOf(api, handle.handle);
    colour.peakNits = peakNits(api, image.image);
    // For example, 10 bits gives 1023. The 8-bit path uses 255 whatever bits says.
    const int maxValue = (1 << bits) - 1;
    const QImage picture =
        wide ? displayImage(
                   Samples<std::uint16_t>{reinterpret_cast<const std::uint16_t*>(plane), width,
                                          height, std::size_t(stride) / 2, maxValue, alpha},
                   colour)
             : displayImage(
                   Samples<std::uint8_t>{plane, width, height, std::size_t(stride), 255, alpha},
                   colour);
    if (picture.isNull()) return invalidPicture();
    // Files whose writer left the turn to Exif alone (older encoders) stand up all the same.
    if (!isoHasTransform(data))
        return {oriented(picture, exifOrientation(api, handle.handle)), ErrNone};
    return {picture, ErrNone};
}

}  // namespace mofu::decode
