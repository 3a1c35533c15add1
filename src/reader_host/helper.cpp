#include "reader_host/helper.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "reader_host/channel.h"
#include "reader_host/pixel_pool.h"
#include "reader_host/protocol.h"
#include "reader_host/sandbox.h"
#include "viewer/colour_profile.h"
#include "viewer/decode_formats.h"
#include "viewer/frame_source.h"
#include "viewer/webp_rows.h"

namespace mofu::reader_host {

namespace {

constexpr int kKeptHeapBytes = 256 * 1024 * 1024;

// What the helper loads before it is ready: every image plugin (and so the libraries of Qt's
// readers), while files may still be opened freely. fontconfig is set up too, by the sandbox,
// whose rules name its folders.
void loadReaders() {
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        QBuffer empty;
        empty.open(QIODevice::ReadOnly);
        QImageReader reader(&empty, format);
        reader.canRead();
    }
    decode::webpAvailable();
}

// What only some pictures need, loaded once the helper is idle rather than before it is ready:
// the font database and a face drawn (metafiles), the libraries of AVIF, HEIF and JPEG XL.
// Together they cost more than the plugins, and the first picture, named when the program
// starts, waited for them. The sandbox lets them be read from the system's folders, so a
// picture that comes before this is done loads what it needs itself.
void warmUp() {
    QFontDatabase::families();
    QImage page(64, 16, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    QPainter painter(&page);
    painter.drawText(page.rect(), QStringLiteral("Aa あ"));
    painter.end();
    decode::avifAvailable();
    decode::heifAvailable();
    decode::jxlAvailable();
}

// How long the helper waits for a request before it counts itself idle.
constexpr int kIdleAfterMs = 50;

// The whole regular file behind `fd`, read from its start; false when it is anything else or
// larger than any picture allowed.
bool readWhole(int fd, QByteArray* data) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > decode::kMaxPictureBytes)
        return false;
    data->resize(qsizetype(st.st_size));
    qsizetype done = 0;
    while (done < data->size()) {
        const ssize_t n = ::pread(fd, data->data() + done, std::size_t(data->size() - done), done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;  // the file shrank meanwhile
        done += n;
    }
    data->resize(done);
    return true;
}

class Server {
public:
    explicit Server(const Limits& limits) : limits_(limits) {}

    // Serves until the program hangs up; the exit status.
    int run() {
        Reply ready;
        ready.kind = Kind::Ready;
        if (!sendMessage(kSocketFd, &ready, sizeof ready)) return 0;
        for (;;) {
            // A request waiting (the picture named at start) comes before the warming up.
            if (!warm_ && !waitReadable(kSocketFd, kIdleAfterMs)) {
                warmUp();
                warm_ = true;
            }
            Request request;
            int fd = -1;
            if (!receiveMessage(kSocketFd, &request, sizeof request, &fd)) return 0;
            if (request.magic != kMagic) {
                if (fd >= 0) ::close(fd);
                return 1;
            }
            for (std::uint32_t i = 0; i < std::min(request.releasedCount, Request::kMostReleased);
                 ++i)
                pool_.release(request.released[i]);
            // A Stop that came after its picture was done asks for nothing.
            if (request.kind == Kind::Release || request.kind == Kind::Stop) {
                if (fd >= 0) ::close(fd);
                continue;
            }
            const bool more = allowCpuForNextPicture(limits_);
            Reply reply;
            reply.kind = request.kind;
            reply.retiring = more ? 0 : 1;
            int pixels = -1;
            const bool replies = answer(request, fd, &reply, &pixels);
            if (fd >= 0) ::close(fd);
            const bool sent = !replies || sendMessage(kSocketFd, &reply, sizeof reply, pixels);
            if (pixels >= 0) ::close(pixels);
            if (!sent || !more || lost_) return 0;
        }
    }

private:
    // The reply to `request`; false when none is due.
    bool answer(const Request& request, int fd, Reply* reply, int* pixels) {
        reply->error = ErrInvalidPicture;
        switch (request.kind) {
            case Kind::Decode: {
                QByteArray data;
                if (fd < 0 || !readWhole(fd, &data)) return true;
                if (request.byRows && decodeByRows(data, reply, pixels)) return true;
                DecodedPicture picture = decode::decodeByContent(data);
                decode::convertToSrgb(picture.image);
                reply->error = picture.error;
                reply->animated = picture.animation.isEmpty() ? 0 : 1;
                if (picture.error == ErrNone) send(picture.image, reply, pixels);
                return true;
            }
            case Kind::OpenFrames: {
                QByteArray data;
                if (fd < 0 || !readWhole(fd, &data)) return true;
                std::unique_ptr<FrameSource> source = openFrameSourceHere(data);
                if (!source) return true;
                reply->error = ErrNone;
                reply->loopCount = source->loopCount();
                reply->source = ++lastSource_;
                sources_[lastSource_] = std::move(source);
                return true;
            }
            case Kind::NextFrame: {
                FrameSource* source = find(request.source);
                QImage frame;
                int delay = 0;
                if (!source || !source->readFrame(&frame, &delay)) return true;
                decode::convertToSrgb(frame);
                reply->error = ErrNone;
                reply->delayMs = delay;
                reply->loopCount = source->loopCount();
                send(frame, reply, pixels);
                return true;
            }
            case Kind::Rewind: {
                FrameSource* source = find(request.source);
                if (source && source->rewind()) reply->error = ErrNone;
                return true;
            }
            case Kind::CloseFrames:
                sources_.erase(request.source);
                return false;
            case Kind::Release:
            case Kind::Stop:
                return false;
            case Kind::Ready:
            case Kind::Rows:
                return true;
        }
        return true;
    }

    // The picture in `data` sent as its rows come, when its format allows: a Rows reply after
    // each band, the first with the pixels' memfd, until the picture is done or the program
    // asks to stop. False when the picture is to be decoded whole instead.
    bool decodeByRows(const QByteArray& data, Reply* reply, int* pixels) {
        int lent = -1;  // the buffer's descriptor, until the first Rows reply carries it
        bool stopped = false;
        decode::WebpRowsOut out;
        out.canvas = [&](QSize size, QImage::Format format) {
            QImage canvas;
            lent = pool_.lend(size, format, reply, &canvas);
            return lent >= 0 ? canvas : QImage();
        };
        out.rows = [&](const QImage&, int rows) {
            Reply progress = *reply;
            progress.kind = Kind::Rows;
            progress.error = ErrNone;
            progress.rows = rows;
            lost_ = !sendMessage(kSocketFd, &progress, sizeof progress, lent);
            if (lent >= 0) ::close(lent);
            lent = -1;
            stopped = lost_ || stopAsked();
            return !stopped;
        };
        const std::optional<DecodedPicture> picture = decode::decodeWebpRows(data, out);
        if (picture) reply->error = stopped ? ErrInvalidPicture : picture->error;
        // A buffer the program saw, it releases itself once it drops the picture. One it never
        // saw goes with this reply when the picture is done, or is the helper's again.
        if (lent >= 0) {
            if (picture && reply->error == ErrNone) {
                *pixels = lent;
            } else {
                ::close(lent);
                pool_.release(reply->buffer);
            }
        }
        return picture.has_value();
    }

    // Whether the program asked, since the decoding began, to stop it. Anything else it sends
    // meanwhile breaks the protocol: the helper then ends.
    bool stopAsked() {
        if (!waitReadable(kSocketFd, 0)) return false;
        Request request;
        int fd = -1;
        const bool received = receiveMessage(kSocketFd, &request, sizeof request, &fd);
        if (fd >= 0) ::close(fd);
        if (!received || request.magic != kMagic || request.kind != Kind::Stop) lost_ = true;
        return true;
    }

    void send(const QImage& image, Reply* reply, int* pixels) {
        *pixels = pool_.send(image, reply);
        if (*pixels < 0) reply->error = ErrInvalidPicture;  // no memory for it
    }

    FrameSource* find(std::uint32_t id) {
        const auto found = sources_.find(id);
        return found == sources_.end() ? nullptr : found->second.get();
    }

    Limits limits_;
    PixelPool pool_;
    std::map<std::uint32_t, std::unique_ptr<FrameSource>> sources_;
    std::uint32_t lastSource_ = 0;
    bool lost_ = false;  // the program hung up, or said what it may not say
    bool warm_ = false;  // warmUp() done
};

// The limits the program passes after kHelperArgument: address space in MB, then CPU seconds
// a picture; absent or unreadable, the defaults.
Limits limitsFrom(int argc, char* argv[]) {
    Limits limits;
    if (argc > 2) {
        const long long megabytes = std::atoll(argv[2]);
        if (megabytes > 0) limits.addressSpaceBytes = std::uint64_t(megabytes) << 20;
    }
    if (argc > 3) {
        const int seconds = std::atoi(argv[3]);
        if (seconds > 0) limits.cpuSecondsPerPicture = seconds;
    }
    return limits;
}

// Qt's notes on probing plugins with empty data and on a missing runtime folder are the helper's
// own business; what goes wrong with a picture reaches the program as its reply.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "mofu-reader-host: %s\n", qPrintable(message));
}

}  // namespace

int serveIfAsked(int argc, char* argv[]) {
    if (argc < 2 || std::strcmp(argv[1], kHelperArgument) != 0) return -1;
    qInstallMessageHandler(quiet);
    // The helper decodes one picture after another: memory freed by one is kept for the next
    // rather than handed back and faulted in again. Large blocks too come from the heap (glibc
    // would map each on its own, fresh pages every time), and up to kKeptHeapBytes of freed
    // heap stay when it is handed back.
    ::mallopt(M_MMAP_MAX, 0);
    ::mallopt(M_TOP_PAD, kKeptHeapBytes);
    ::mallopt(M_TRIM_THRESHOLD, kKeptHeapBytes);
    // Fonts and painting need a GUI application; the helper has no screen.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::unsetenv("QT_QPA_PLATFORMTHEME");
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    decode::setAllocationLimit();
    loadReaders();
    const Limits limits = limitsFrom(argc, argv);
    if (!enterSandbox(limits)) return kExitNoSandbox;
    return Server(limits).run();
}

}  // namespace mofu::reader_host
