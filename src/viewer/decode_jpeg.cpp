// JPEG through libjpeg-turbo, read from the file a chunk at a time and decoded straight into
// the picture's own pixel buffer: a photograph is never held twice, once compressed and once
// decoded.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include <QColorSpace>
#include <QTransform>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "viewer/colour_profile.h"
#include "viewer/decode_formats.h"
#include "viewer/jpeg_rows.h"
#include "window/large_image.h"

namespace mofu::decode {

// The Orientation tag (0x0112) of IFD0 in a TIFF-structured Exif block; 0 when absent.
int orientationFromTiff(const uchar* tiff, std::size_t size) {
    if (size < 8) return 0;
    bool little;
    if (tiff[0] == 'I' && tiff[1] == 'I') {
        little = true;
    } else if (tiff[0] == 'M' && tiff[1] == 'M') {
        little = false;
    } else {
        return 0;
    }
    auto u16 = [little](const uchar* p) { return little ? le16(p) : be16(p); };
    auto u32 = [little](const uchar* p) { return little ? le32(p) : be32(p); };
    if (u16(tiff + 2) != 42) return 0;
    const std::size_t ifd = u32(tiff + 4);
    if (ifd < 8 || ifd + 2 > size) return 0;
    const std::size_t count = u16(tiff + ifd);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + 12 * i;
        if (entry + 12 > size) return 0;
        if (u16(tiff + entry) != 0x0112) continue;
        const int type = u16(tiff + entry + 2);  // SHORT, its value held in the entry itself
        const int value = u16(tiff + entry + 8);
        return type == 3 && value >= 1 && value <= 8 ? value : 0;
    }
    return 0;
}

namespace {

// The EXIF orientation (1 to 8) from the APP1 segments before the image data; 1 when absent.
int exifOrientation(const QByteArray& data) {
    const uchar* p = bytes(data);
    const std::size_t size = std::size_t(data.size());
    std::size_t pos = 2;
    while (pos + 4 <= size) {
        if (p[pos] != 0xFF) return 1;
        const uchar marker = p[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;  // the image data starts: no Exif
        const std::size_t length = be16(p + pos + 2);
        if (length < 2 || pos + 2 + length > size) return 1;
        if (marker == 0xE1 && length >= 8 && std::memcmp(p + pos + 4, "Exif\0\0", 6) == 0) {
            if (const int o = orientationFromTiff(p + pos + 10, length - 8)) return o;
        }
        pos += 2 + length;
    }
    return 1;
}

}  // namespace

QImage oriented(QImage image, int orientation) {
    switch (orientation) {
        case 2:
            return std::move(image).mirrored(true, false);
        case 3:
            return std::move(image).mirrored(true, true);
        case 4:
            return std::move(image).mirrored(false, true);
        case 5:
            return image.transformed(QTransform().rotate(90)).mirrored(true, false);
        case 6:
            return image.transformed(QTransform().rotate(90));
        case 7:
            return image.transformed(QTransform().rotate(90)).mirrored(false, true);
        case 8:
            return image.transformed(QTransform().rotate(270));
        default:
            return image;
    }
}

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// The compressed bytes: the head already read, then the rest of the file, a chunk at a time.
// Where they end before the picture does, the decoder is handed an end-of-image marker (and
// warns), as libjpeg's own sources do; `ranDry` remembers that the file was cut short.
struct Source {
    jpeg_source_mgr manager{};
    const JpegBytes* bytes = nullptr;
    std::vector<JOCTET> chunk;
    bool headGiven = false;
    bool ranDry = false;
    int readError = 0;  // errno of a failed read
};

Source& sourceOf(j_decompress_ptr info) {
    // The manager is the first member: its address is the source's.
    return *reinterpret_cast<Source*>(info->src);
}

boolean fillInput(j_decompress_ptr info) {
    Source& source = sourceOf(info);
    if (!source.headGiven) {
        source.headGiven = true;
        if (!source.bytes->head.isEmpty()) {
            source.manager.next_input_byte = bytes(source.bytes->head);
            source.manager.bytes_in_buffer = std::size_t(source.bytes->head.size());
            return TRUE;
        }
    }
    ssize_t n = 0;
    if (source.bytes->fd >= 0 && !source.ranDry) {
        source.chunk.resize(kChunk);
        do {
            n = ::read(source.bytes->fd, source.chunk.data(), kChunk);
        } while (n < 0 && errno == EINTR);
        if (n < 0) source.readError = errno;
    }
    if (n <= 0) {
        static const JOCTET endOfImage[] = {0xFF, JPEG_EOI};
        source.ranDry = true;
        WARNMS(info, JWRN_JPEG_EOF);
        source.manager.next_input_byte = endOfImage;
        source.manager.bytes_in_buffer = 2;
        return TRUE;
    }
    source.manager.next_input_byte = source.chunk.data();
    source.manager.bytes_in_buffer = std::size_t(n);
    return TRUE;
}

void skipInput(j_decompress_ptr info, long count) {
    jpeg_source_mgr& manager = sourceOf(info).manager;
    while (count > 0 && std::size_t(count) > manager.bytes_in_buffer) {
        count -= long(manager.bytes_in_buffer);
        manager.bytes_in_buffer = 0;
        fillInput(info);
    }
    if (count > 0) {
        manager.next_input_byte += count;
        manager.bytes_in_buffer -= std::size_t(count);
    }
}

void noop(j_decompress_ptr) {}

// Errors leave the library by a jump back into decode(); messages are never printed.
struct Errors {
    jpeg_error_mgr manager{};
    std::jmp_buf back;
};

[[noreturn]] void fail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Errors*>(info->err)->back, 1);
}

void silent(j_common_ptr) {}

// The markers read before the image data (Exif's APP1 and the profile's APP2), laid out again
// as the start of a JPEG file for the marker readers.
QByteArray savedMarkers(j_decompress_ptr info) {
    QByteArray head("\xFF\xD8", 2);
    for (jpeg_saved_marker_ptr m = info->marker_list; m; m = m->next) {
        const unsigned length = m->data_length + 2;
        if (m->data_length != m->original_length || length > 0xFFFF) continue;  // cut short
        head.append(char(0xFF)).append(char(m->marker));
        head.append(char(length >> 8)).append(char(length & 0xFF));
        head.append(reinterpret_cast<const char*>(m->data), qsizetype(m->data_length));
    }
    return head;
}

// The colour space of the profile the markers hold; an invalid one when there is none.
QColorSpace markersColourSpace(const QByteArray& markers) {
    const QByteArray profile = jpegIccProfile(markers);
    return profile.isEmpty() ? QColorSpace() : QColorSpace::fromIccProfile(profile);
}

// What the decoding hands back; it lives outside the jumps so that nothing in it is lost to them.
struct Result {
    QImage image;
    QByteArray markers;
    QColorSpace space;  // the profile's, invalid without one
    int width = 0;
    int height = 0;
    bool cmyk = false;
    bool converted = false;  // the profile is converted to sRGB after the last row
    bool progressive = false;
    bool buffered = false;  // a progressive picture whose scans are output one look at a time
};

// The header, up to the first row, in the C style the library's jumps require: no object with a
// destructor is created between setjmp and the return.
bool startDecoding(j_decompress_ptr info, Errors& errors, Source& source, qint64 fileSize,
                   const RowWatcher* preview, Result& result) {
    if (setjmp(errors.back)) return false;
    jpeg_create_decompress(info);
    info->src = &source.manager;
    jpeg_save_markers(info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(info, TRUE);
    result.width = int(info->image_width);
    result.height = int(info->image_height);
    // Every 8 x 8 block costs at least one bit of its DC code: 512 pixels a byte at best.
    constexpr qint64 kJpegMostPixelsPerByte = 1024;
    if (!sizeAllowed(result.width, result.height) ||
        !plausibleForFile(qint64(result.width) * result.height, fileSize, kJpegMostPixelsPerByte)) {
        return false;  // a header that lies about the size, or a picture too large
    }
    // The library converts no CMYK to RGB; Qt's reader does (and applies the orientation).
    if (info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK) {
        result.cmyk = true;
        return false;
    }
    result.progressive = jpeg_has_multiple_scans(info);
    result.markers = savedMarkers(info);
    result.space = markersColourSpace(result.markers);
    // A picture is kept in the file's own three bytes a pixel, a quarter less memory than
    // four; one whose profile is converted to sRGB gets the four-byte layout, which the
    // conversion works on in place (it would copy any other).
    result.converted = result.space.isValid() && result.space != QColorSpace(QColorSpace::SRgb);
    if (!result.converted) {
        info->out_color_space = JCS_RGB;
    } else {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        info->out_color_space = JCS_EXT_BGRX;  // 0xffRRGGBB in memory; X is written as 0xFF
#else
        info->out_color_space = JCS_EXT_XRGB;
#endif
    }
    result.image = makeLargeImage(result.width, result.height,
                                  result.converted ? QImage::Format_RGB32 : QImage::Format_RGB888);
    if (result.image.isNull()) return false;
    // A progressive picture whose rows come out as its final pixels can be output once from its
    // first scans, as a preview, and again from all of them: the same coefficients, so the same
    // last pass as a single decode's.
    result.buffered = preview && preview->wantsPreview(qint64(result.width) * result.height) &&
                      result.progressive && !result.converted &&
                      exifOrientation(result.markers) == 1;
    info->buffered_image = result.buffered ? TRUE : FALSE;
    jpeg_start_decompress(info);
    return true;
}

// Rows into the picture's buffer until `upTo` are done, a few at a time.
bool readRows(j_decompress_ptr info, Errors& errors, uchar* bits, qsizetype stride, unsigned upTo) {
    const unsigned last = std::min(upTo, unsigned(info->output_height));
    if (setjmp(errors.back)) return false;
    JSAMPROW rows[4];
    while (info->output_scanline < last) {
        const int count = std::min<int>(4, int(last - info->output_scanline));
        for (int i = 0; i < count; ++i)
            rows[i] = bits + stride * (info->output_scanline + unsigned(i));
        jpeg_read_scanlines(info, rows, JDIMENSION(count));
    }
    return true;
}

bool endDecoding(j_decompress_ptr info, Errors& errors) {
    if (setjmp(errors.back)) return false;
    if (info->buffered_image) jpeg_finish_output(info);
    jpeg_finish_decompress(info);
    return true;
}

// Whether every component has had the scan of its DC coefficients: the first look at a
// progressive picture with its colours, not only its brightness.
bool everyDcKnown(j_decompress_ptr info) {
    for (int c = 0; c < info->num_components; ++c)
        if (info->coef_bits[c][0] < 0) return false;
    return true;
}

// Absorbs up to `units` more pieces (an iMCU row each) of a buffered picture's input, or, with
// `untilDc`, until every DC coefficient is known. -1: the data failed; 1: all of it is in, or
// the DC is; 0: more to come.
int absorbInput(j_decompress_ptr info, Errors& errors, int units, bool untilDc) {
    if (setjmp(errors.back)) return -1;
    for (int i = 0; untilDc || i < units; ++i) {
        const int got = jpeg_consume_input(info);
        // The source never suspends; were it to, waiting would not bring more.
        if (got == JPEG_REACHED_EOI || got == JPEG_SUSPENDED) return 1;
        if (untilDc && got == JPEG_SCAN_COMPLETED && everyDcKnown(info)) return 1;
    }
    return 0;
}

// Starts an output pass of a buffered picture, from the scans absorbed so far.
bool startOutput(j_decompress_ptr info, Errors& errors) {
    if (setjmp(errors.back)) return false;
    jpeg_start_output(info, info->input_scan_number);
    return true;
}

bool finishOutput(j_decompress_ptr info, Errors& errors) {
    if (setjmp(errors.back)) return false;
    jpeg_finish_output(info);
    return true;
}

// The file's last two bytes: a JPEG ends in an end-of-image marker.
bool endsWithEndOfImage(const JpegBytes& input) {
    uchar tail[2] = {0, 0};
    if (input.fd < 0 || input.fileSize <= input.head.size()) {
        const QByteArray& head = input.head;
        if (head.size() < 2) return false;
        tail[0] = uchar(head[head.size() - 2]);
        tail[1] = uchar(head[head.size() - 1]);
    } else if (::pread(input.fd, tail, 2, off_t(input.fileSize - 2)) != 2) {
        return false;
    }
    return tail[0] == 0xFF && tail[1] == JPEG_EOI;
}

// Entropy-coded data never holds FF D9, so a stream whose first scan is not followed by an EOI
// marker somewhere was cut short.
bool hasEndOfImage(const QByteArray& data) {
    const uchar* p = bytes(data);
    const uchar* end = p + data.size();
    static constexpr uchar sos[] = {0xFF, 0xDA};
    static constexpr uchar eoi[] = {0xFF, 0xD9};
    const uchar* scan = std::search(p + 2, end, std::begin(sos), std::end(sos));
    return scan != end && std::search(scan, end, std::begin(eoi), std::end(eoi)) != end;
}

// The whole file for Qt's reader, which would show a file cut short with its missing rows grey.
DecodedPicture decodeWhole(const JpegBytes& input) {
    QByteArray data = input.head;
    data.resize(qsizetype(std::min<qint64>(input.fileSize, kMaxPictureBytes)));
    qsizetype done = input.head.size();
    while (input.fd >= 0 && done < data.size()) {
        const ssize_t n =
            ::pread(input.fd, data.data() + done, std::size_t(data.size() - done), off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    data.resize(done);
    return hasEndOfImage(data) ? decodeWithQt(data) : invalidPicture();
}

}  // namespace

bool looksLikeJpeg(const QByteArray& data) {
    const uchar* p = bytes(data);
    return data.size() >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF;
}

DecodedPicture decodeJpeg(const QByteArray& data) {
    return decodeJpeg(JpegBytes{data, -1, data.size()});
}

struct JpegRows::State {
    jpeg_decompress_struct info{};
    Errors errors;
    Source source;
    JpegBytes bytes;  // the head, and a descriptor of our own
    Result result;
    uchar* bits = nullptr;
    qsizetype stride = 0;
    bool started = false;
    bool failed = false;
    bool endsRight = false;
    bool finalPass = true;  // the output pass under way writes final rows (not a preview)

    ~State() {
        jpeg_destroy_decompress(&info);
        if (bytes.fd >= 0) ::close(bytes.fd);
    }
};

JpegRows::JpegRows(const JpegBytes& input, const RowWatcher* preview)
    : s_(std::make_unique<State>()) {
    State& s = *s_;
    s.bytes = input;
    if (input.fd >= 0) s.bytes.fd = ::fcntl(input.fd, F_DUPFD_CLOEXEC, 0);
    s.info.err = jpeg_std_error(&s.errors.manager);
    s.errors.manager.error_exit = fail;
    s.errors.manager.output_message = silent;
    s.source.bytes = &s.bytes;
    s.source.manager.init_source = noop;
    s.source.manager.fill_input_buffer = fillInput;
    s.source.manager.skip_input_data = skipInput;
    s.source.manager.resync_to_restart = jpeg_resync_to_restart;
    s.source.manager.term_source = noop;
    if (input.fd >= 0 && s.bytes.fd < 0) {
        s.source.readError = errno;
        s.failed = true;
        return;
    }
    // A file cut short is only found out at its end: it is shown neither by rows nor by preview.
    s.endsRight = endsWithEndOfImage(s.bytes);
    s.started = startDecoding(&s.info, s.errors, s.source, input.fileSize,
                              s.endsRight ? preview : nullptr, s.result);
    s.failed = !s.started;
    if (!s.started) return;
    s.finalPass = !s.result.buffered;
    // The profile goes with the picture before anyone shares it, which would make this a copy.
    if ((rowsAreFinal() || buffered()) && s.result.space.isValid())
        s.result.image.setColorSpace(s.result.space);
    s.bits = s.result.image.bits();
    s.stride = s.result.image.bytesPerLine();
}

JpegRows::~JpegRows() = default;

bool JpegRows::ready() const {
    return s_->started && !s_->failed;
}

bool JpegRows::needsWholeFile() const {
    return s_->result.cmyk;
}

bool JpegRows::rowsAreFinal() const {
    const State& s = *s_;
    return s.started && !s.result.converted && !s.result.progressive && s.endsRight &&
           exifOrientation(s.result.markers) == 1;
}

bool JpegRows::buffered() const {
    return s_->started && s_->result.buffered;
}

bool JpegRows::previewFirstScans() {
    State& s = *s_;
    if (!ready() || !buffered()) return false;
    if (absorbInput(&s.info, s.errors, 0, true) < 0 || !startOutput(&s.info, s.errors) ||
        !readRows(&s.info, s.errors, s.bits, s.stride, unsigned(s.result.height)) ||
        !finishOutput(&s.info, s.errors) || s.source.readError != 0) {
        s.failed = true;
    }
    return !s.failed;
}

bool JpegRows::inputComplete() const {
    return s_->started && jpeg_input_complete(&s_->info);
}

int JpegRows::absorb(int units) {
    State& s = *s_;
    if (!ready() || !buffered()) return -1;
    const int got = absorbInput(&s.info, s.errors, units, false);
    if (got < 0 || s.source.readError != 0) {
        s.failed = true;
        return -1;
    }
    return got;
}

bool JpegRows::startFinalPass() {
    State& s = *s_;
    if (!ready() || !buffered() || s.finalPass) return false;
    if (!startOutput(&s.info, s.errors)) s.failed = true;
    s.finalPass = !s.failed;
    return s.finalPass;
}

const QImage& JpegRows::picture() const {
    return s_->result.image;
}

int JpegRows::rowsDone() const {
    return s_->started && s_->finalPass ? int(s_->info.output_scanline) : 0;
}

int JpegRows::height() const {
    return s_->result.height;
}

bool JpegRows::decodeTo(int rows) {
    State& s = *s_;
    if (!ready() || !s.finalPass) return false;
    if (!readRows(&s.info, s.errors, s.bits, s.stride, unsigned(std::max(rows, 0))) ||
        s.source.readError != 0) {
        s.failed = true;
    }
    return !s.failed;
}

DecodedPicture JpegRows::finish() {
    State& s = *s_;
    const bool whole = rowsDone() >= s.result.height;
    if (ready() && whole && !endDecoding(&s.info, s.errors)) s.failed = true;
    jpeg_destroy_decompress(&s.info);  // its memory goes now, not with the picture
    if (s.source.readError != 0) return {QImage(), files::errorFromErrno(s.source.readError)};
    // A warning still delivers every row (damaged parts come out grey), so a picture with a
    // few corrupt bytes is shown; a file cut short is refused like any truncated file.
    if (s.failed || !s.started || !whole || s.source.ranDry) return invalidPicture();
    QImage image = oriented(std::move(s.result.image), exifOrientation(s.result.markers));
    // The library hands back no profile: the caller converts from the one the markers hold.
    // (Set after turning, which would drop it.)
    if (s.result.space.isValid()) image.setColorSpace(s.result.space);
    return {std::move(image), ErrNone};
}

namespace {

// Rows to the last, a band at a time, the watcher told of each band: a band is a few
// milliseconds of work, so the watcher sees progress, and a stop is heard, soon.
DecodedPicture decodeBands(JpegRows& rows, const RowWatcher& watcher) {
    constexpr int kBand = 32;
    while (rows.rowsDone() < rows.height()) {
        if (!rows.decodeTo(rows.rowsDone() + kBand)) break;
        if (!watcher.rows(rows.picture(), rows.rowsDone())) return invalidPicture();
    }
    return rows.finish();
}

// A progressive picture: the look its first scans give, shown whole, while the rest of the
// file is absorbed; then the last pass over the preview's pixels, a band at a time.
DecodedPicture decodeProgressive(JpegRows& rows, const RowWatcher& watcher) {
    if (!rows.previewFirstScans()) return rows.finish();
    // A file whose first scans are all it holds has no preview: its one look is the picture.
    const bool preview = !rows.inputComplete();
    if (preview && !watcher.preview(rows.picture())) return invalidPicture();
    constexpr int kUnits = 8;  // iMCU rows absorbed between two looks for a stop
    for (int got = 0; got == 0;) {
        got = rows.absorb(kUnits);
        if (got < 0) return rows.finish();
        if (!watcher.going()) return invalidPicture();
    }
    if (preview && !watcher.overwrite()) return invalidPicture();
    if (!rows.startFinalPass()) return rows.finish();
    return decodeBands(rows, watcher);
}

}  // namespace

DecodedPicture decodeJpeg(const JpegBytes& input, const RowWatcher& watcher) {
    JpegRows rows(input, &watcher);
    if (rows.needsWholeFile()) return decodeWhole(input);
    if (rows.buffered()) return decodeProgressive(rows, watcher);
    if (!watcher || !rows.rowsAreFinal()) {
        rows.decodeTo(rows.height());
        return rows.finish();
    }
    return decodeBands(rows, watcher);
}

}  // namespace mofu::decode
