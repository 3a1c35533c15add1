#include "reader_host/reader_host.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <tuple>
#include <vector>

#include "reader_host/channel.h"
#include "reader_host/protocol.h"
#include "test_pictures.h"
#include "viewer/decode_formats.h"
#include "viewer/prefetch.h"

using namespace mofu;
using namespace mofu::reader_host;

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage stripes(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x + y) % 256));
    return image;
}

bool samePixels(const QImage& a, const QImage& b) {
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// A line of /proc/PID/status, such as "Seccomp:\t2".
QByteArray statusLine(pid_t pid, const QByteArray& key) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key + ':')) return line.simplified();
    return {};
}

// The helper of the tests' own executable, with its usual limits, for every test.
class ReaderHostTest : public ::testing::Test {
protected:
    void TearDown() override {
        ReaderHost& host = ReaderHost::shared();
        host.setStarter(nullptr);
        host.setLimits(Limits());
        host.setReplyTimeout(60000);
        host.setProgram(QStringLiteral(MOFU_VIEWER_PATH));
        host.setUnavailableNotice(nullptr);
        ReaderHost::ahead().setStarter(nullptr);
    }
};

// ---- the real helper ------------------------------------------------------------------------

TEST_F(ReaderHostTest, RareFormatsAreReadInTheHelperAndCommonOnesHere) {
    const QImage picture = stripes({37, 23});
    ReaderHost& host = ReaderHost::shared();
    for (const char* format : {"TIFF", "WEBP", "ICO", "XPM"}) {
        SCOPED_TRACE(format);
        const QByteArray bytes = encoded(picture, format);
        ASSERT_FALSE(decode::readInProgram(bytes));
        const DecodedPicture decoded = decodePictureData(bytes);
        ASSERT_EQ(decoded.error, 0);
        if (format != QByteArray("WEBP")) {  // lossy
            EXPECT_TRUE(samePixels(decoded.image, picture));
        }
        EXPECT_EQ(decoded.image.size(), picture.size());
        EXPECT_NE(host.helperPid(), 0);
    }
    for (const char* format : {"PNG", "BMP", "JPG"}) {
        SCOPED_TRACE(format);
        EXPECT_TRUE(decode::readInProgram(encoded(picture, format)));
    }
    EXPECT_TRUE(decode::readInProgram(animatedGifBytes({8, 8}, {Qt::red, Qt::blue}, 100)));
}

TEST_F(ReaderHostTest, TheHelperRunsUnderSeccompWithNoNewPrivilegesAndNoFilesOfTheProgram) {
    ReaderHost& host = ReaderHost::shared();
    // A file and a socket of the program's, open without close-on-exec.
    QTemporaryDir dir;
    const QByteArray secret = QFile::encodeName(dir.filePath("secret"));
    const int file = ::open(secret.constData(), O_RDWR | O_CREAT, 0600);
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    host.setLimits(Limits());  // a new helper, started while they are open
    ASSERT_EQ(decodePictureData(encoded(stripes({4, 4}), "TIFF")).error, 0);
    const pid_t pid = host.helperPid();
    ASSERT_NE(pid, 0);
    EXPECT_EQ(statusLine(pid, "Seccomp"), "Seccomp: 2");
    EXPECT_EQ(statusLine(pid, "NoNewPrivs"), "NoNewPrivs: 1");
    const QString fds = QStringLiteral("/proc/%1/fd/").arg(pid);
    QStringList socketsHeld;
    for (const QString& fd :
         QDir(fds).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        char link[512] = {};
        // One closed while the folder was listed (a library's passing file) is not held.
        if (::readlink(QFile::encodeName(fds + fd).constData(), link, sizeof link - 1) <= 0) {
            EXPECT_EQ(errno, ENOENT) << qPrintable(fd);
            continue;
        }
        EXPECT_NE(QByteArray(link), secret) << qPrintable(fd);
        if (QByteArray(link).startsWith("socket:")) socketsHeld << fd;
    }
    EXPECT_EQ(socketsHeld, QStringList{QString::number(kSocketFd)});
    ::close(file);
    ::close(sockets[0]);
    ::close(sockets[1]);
}

TEST_F(ReaderHostTest, APictureFileIsReadFromItsOpenDescriptor) {
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.tif");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encoded(stripes({20, 10}), "TIFF"));
    file.close();
    const DecodedPicture decoded = decodePicture(path);
    ASSERT_EQ(decoded.error, 0);
    EXPECT_TRUE(samePixels(decoded.image, stripes({20, 10})));
    EXPECT_TRUE(decoded.animation.isEmpty());
}

TEST_F(ReaderHostTest, AnAnimationsFramesComeFromTheHelperUntilItIsGone) {
    const QByteArray webp = animatedWebpBytes({6, 4}, {Qt::red, Qt::green, Qt::blue}, 70);
    const DecodedPicture decoded = decodePictureData(webp);
    ASSERT_EQ(decoded.error, 0);
    EXPECT_EQ(decoded.image.pixel(0, 0), qRgb(255, 0, 0));
    ASSERT_EQ(decoded.animation, webp);

    std::unique_ptr<FrameSource> frames = openFrameSource(decoded.animation);
    ASSERT_TRUE(frames);
    QImage frame;
    int delay = 0;
    for (const QRgb colour : {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)}) {
        ASSERT_TRUE(frames->readFrame(&frame, &delay));
        EXPECT_EQ(frame.pixel(5, 3), colour);
        EXPECT_EQ(delay, 70);
    }
    EXPECT_FALSE(frames->readFrame(&frame, &delay));
    ASSERT_TRUE(frames->rewind());
    ASSERT_TRUE(frames->readFrame(&frame, &delay));
    EXPECT_EQ(frame.pixel(0, 0), qRgb(255, 0, 0));

    // A new helper knows nothing of the old one's animations: the play ends, nothing else.
    ::kill(ReaderHost::shared().helperPid(), SIGKILL);
    EXPECT_FALSE(frames->readFrame(&frame, &delay));
    EXPECT_FALSE(frames->rewind());
    EXPECT_EQ(decodePictureData(encoded(stripes({3, 3}), "TIFF")).error, 0);
    EXPECT_FALSE(frames->readFrame(&frame, &delay));
}

TEST_F(ReaderHostTest, AHelperOverItsMemoryLimitCostsOnePicture) {
    if (!kAddressSpaceLimited) GTEST_SKIP() << "a sanitizer build sets no address-space limit";
    ReaderHost& host = ReaderHost::shared();
    ASSERT_EQ(decodePictureData(encoded(stripes({4, 4}), "TIFF")).error, 0);
    // Room for the helper as it stands and 64 MB more; the picture needs 144 MB.
    const QByteArray size = statusLine(host.helperPid(), "VmSize").split(' ').value(1);
    ASSERT_FALSE(size.isEmpty());
    Limits limits;
    limits.addressSpaceBytes = (size.toULongLong() + 64 * 1024) * 1024;
    host.setLimits(limits);
    QImage large(6000, 6000, QImage::Format_RGB32);
    large.fill(Qt::darkCyan);
    QByteArray tiff;
    QBuffer buffer(&tiff);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    writer.setCompression(1);  // LZW: a small file of a large picture
    ASSERT_TRUE(writer.write(large));
    large = QImage();
    EXPECT_EQ(decodePictureData(tiff).error, ErrInvalidPicture);
    EXPECT_EQ(decodePictureData(encoded(stripes({5, 5}), "TIFF")).error, 0);
}

// ---- stand-ins that misbehave ---------------------------------------------------------------

void sendReady(int socket) {
    Reply ready;
    sendMessage(socket, &ready, sizeof ready);
}

// Starts a child that answers `socket` as `behave` does (it runs only calls that are safe in a
// copy of a threaded process).
std::function<pid_t(int)> standIn(std::function<void(int)> behave) {
    return [behave](int socket) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            behave(socket);
            ::_exit(0);
        }
        return pid;
    };
}

// Reads one request and answers with `pixels`, described as a width × 16 picture of 32-bit
// pixels.
void answerWithFile(int socket, int width, int pixels, Kind kind = Kind::Decode) {
    sendReady(socket);
    Request request;
    int fd = -1;
    if (!receiveMessage(socket, &request, sizeof request, &fd)) return;
    Reply reply;
    reply.kind = kind;
    reply.width = width;
    reply.height = 16;
    reply.bytesPerLine = width * 4;
    reply.format = QImage::Format_RGB32;
    sendMessage(socket, &reply, sizeof reply, pixels);
    ::pause();
}

// The same with a memfd of `fileBytes`, sealed or not.
void answerWith(int socket, int width, off_t fileBytes, bool sealed, Kind kind = Kind::Decode) {
    const int pixels = ::memfd_create("stand-in", MFD_ALLOW_SEALING);
    ::ftruncate(pixels, fileBytes);
    if (sealed)
        ::fcntl(pixels, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    answerWithFile(socket, width, pixels, kind);
}

TEST_F(ReaderHostTest, AHelperThatAnswersNonsenseOrDiesMakesOneBrokenPicture) {
    const QByteArray tiff = encoded(stripes({4, 4}), "TIFF");
    const std::vector<std::pair<const char*, std::function<void(int)>>> cases = {
        {"a well-formed answer", [](int s) { answerWith(s, 16, 16 * 16 * 4, true); }},
        {"more pixels than its memory holds", [](int s) { answerWith(s, 64, 16 * 16 * 4, true); }},
        {"memory it could still shrink", [](int s) { answerWith(s, 16, 16 * 16 * 4, false); }},
        {"memory only its writer may seal (a file, not a memfd)",
         [](int s) { answerWithFile(s, 16, ::open("/proc/self/exe", O_RDONLY)); }},
        {"an answer to another question",
         [](int s) { answerWith(s, 16, 4096, true, Kind::Rewind); }},
        {"a crash writing past its memory",
         [](int s) {
             sendReady(s);
             const int fd = ::memfd_create("stand-in", 0);
             ::ftruncate(fd, 4096);
             auto* p = static_cast<char*>(
                 ::mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
             p[6000] = 1;  // SIGBUS
         }},
        {"no answer before it ends", [](int s) { sendReady(s); }},
        {"garbage",
         [](int s) {
             sendReady(s);
             [[maybe_unused]] auto n = ::write(s, "nonsense, nonsense", 18);
             ::pause();
         }},
    };
    ReaderHost& host = ReaderHost::shared();
    for (const auto& [name, behave] : cases) {
        SCOPED_TRACE(name);
        host.setStarter(standIn(behave));
        const DecodedPicture decoded = decodePictureData(tiff);
        if (name == std::string("a well-formed answer")) {
            EXPECT_EQ(decoded.error, 0);
            EXPECT_EQ(decoded.image.size(), QSize(16, 16));
        } else {
            EXPECT_EQ(decoded.error, ErrInvalidPicture);
            EXPECT_EQ(host.helperPid(), 0);  // ended, and the next picture starts another
        }
    }
    host.setStarter(nullptr);
    EXPECT_EQ(decodePictureData(tiff).error, 0);
}

// One step of a stand-in's answer by rows: a reply of `kind` for a 16 × 16 picture (`width`
// wide), with `rows` done, and a sealed memfd of its size when `withBuffer`.
struct RowsStep {
    Kind kind = Kind::Rows;
    int rows = 0;
    bool withBuffer = false;
    int width = 16;
};

void answerByRows(int socket, const std::vector<RowsStep>& steps) {
    sendReady(socket);
    Request request;
    int fd = -1;
    if (!receiveMessage(socket, &request, sizeof request, &fd)) return;
    for (const RowsStep& step : steps) {
        Reply reply;
        reply.kind = step.kind;
        reply.width = step.width;
        reply.height = 16;
        reply.bytesPerLine = step.width * 4;
        reply.format = QImage::Format_RGB32;
        reply.rows = step.rows;
        int pixels = -1;
        if (step.withBuffer) {
            pixels = ::memfd_create("stand-in", MFD_ALLOW_SEALING);
            ::ftruncate(pixels, 16 * 16 * 4);
            ::fcntl(pixels, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW);
        }
        sendMessage(socket, &reply, sizeof reply, pixels);
    }
    ::pause();
}

// Rows that break the protocol cost one picture, and the helper that sent them; rows that
// nobody watches make the picture as any others do.
TEST_F(ReaderHostTest, RowsOutOfTurnMakeOneBrokenPicture) {
    using Steps = std::vector<RowsStep>;
    const Steps wellFormed = {{Kind::Rows, 4, true}, {Kind::Rows, 16}, {Kind::Decode, 0}};
    const std::vector<std::tuple<const char*, Steps, bool>> cases = {
        {"rows as they come", wellFormed, true},
        {"rows that nobody watches", wellFormed, false},
        {"rows without their buffer", {{Kind::Rows, 4}, {Kind::Decode, 0}}, true},
        {"more rows than the picture has", {{Kind::Rows, 17, true}, {Kind::Decode, 0}}, true},
        {"rows going back", {{Kind::Rows, 8, true}, {Kind::Rows, 4}, {Kind::Decode, 0}}, true},
        {"a second buffer", {{Kind::Rows, 4, true}, {Kind::Rows, 8, true}}, true},
        {"the last reply with a buffer of its own",
         {{Kind::Rows, 4, true}, {Kind::Decode, 0, true}},
         true},
        {"the last reply describing another picture",
         {{Kind::Rows, 4, true}, {Kind::Decode, 0, false, 8}},
         true},
    };
    ReaderHost& host = ReaderHost::shared();
    for (const auto& [name, answer, watched] : cases) {
        SCOPED_TRACE(name);
        const Steps steps = answer;  // a copy that the stand-in's lambda can hold
        host.setStarter(standIn([steps](int s) { answerByRows(s, steps); }));
        const int file = ::memfd_create("picture", 0);
        std::vector<int> seen;
        ReaderHost::RowsSeen rows = [&seen](const QImage&, int done) {
            seen.push_back(done);
            return true;
        };
        bool animated = false;
        const DecodedPicture decoded = host.decodeFile(file, &animated, watched ? rows : nullptr);
        ::close(file);
        if (name == std::string("rows as they come") ||
            name == std::string("rows that nobody watches")) {
            EXPECT_EQ(decoded.error, 0);
            EXPECT_EQ(decoded.image.size(), QSize(16, 16));
            EXPECT_EQ(seen, watched ? std::vector<int>({4, 16}) : std::vector<int>());
        } else {
            EXPECT_EQ(decoded.error, ErrInvalidPicture);
            EXPECT_TRUE(decoded.image.isNull());
            EXPECT_EQ(host.helperPid(), 0);
        }
    }
}

// Reads one request and then works on it for ever.
void readsForEver(int socket) {
    sendReady(socket);
    Request request;
    int fd = -1;
    receiveMessage(socket, &request, sizeof request, &fd);
    for (;;)
        ::pause();
}

// Waits (up to ten seconds) until `host` is reading a picture.
bool waitUntilBusy(const ReaderHost& host) {
    for (int i = 0; i < 10000 && host.busyPid() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return host.busyPid() != 0;
}

TEST_F(ReaderHostTest, AHelperKilledMidDecodeMakesOneBrokenPicture) {
    ReaderHost& host = ReaderHost::shared();
    host.setStarter(standIn(readsForEver));
    std::thread killer([&host] {
        waitUntilBusy(host);
        ::kill(host.busyPid(), SIGKILL);
    });
    EXPECT_EQ(decodePictureData(encoded(stripes({4, 4}), "TIFF")).error, ErrInvalidPicture);
    killer.join();
    host.setStarter(nullptr);
    EXPECT_EQ(decodePictureData(encoded(stripes({4, 4}), "TIFF")).error, 0);
}

// Starting a helper ahead (the window being built) never waits for a picture a helper is
// reading: that would hold the window for as long as the picture takes.
TEST_F(ReaderHostTest, StartingAheadNeverWaitsForAPictureInTheHelper) {
    ReaderHost& host = ReaderHost::shared();
    host.setStarter(standIn(readsForEver));  // until it is killed past its time
    host.setReplyTimeout(1000);
    std::thread reading([] { decodePictureData(encoded(stripes({4, 4}), "TIFF")); });
    waitUntilBusy(host);
    host.startAhead();
    EXPECT_NE(host.busyPid(), 0);  // still reading: starting ahead did not wait for it
    reading.join();
}

// A picture being decoded ahead holds its own helper only: the picture asked for meanwhile
// comes from the other one, and a prefetcher ending mid-decode does not wait for it.
TEST_F(ReaderHostTest, APictureDecodedAheadNeverHoldsUpThePictureAskedFor) {
    ReaderHost& ahead = ReaderHost::ahead();
    ahead.setStarter(standIn(readsForEver));
    QTemporaryDir dir;
    auto file = [&](const QString& name) {
        const QString path = dir.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(encoded(stripes({12, 9}), "TIFF"));
        return path;
    };
    const QString neighbour = file("neighbour.tif"), asked = file("asked.tif");
    {
        Prefetcher prefetcher;
        prefetcher.want({neighbour});
        ASSERT_TRUE(waitUntilBusy(ahead));
        const DecodedPicture shown = prefetcher.load(asked);
        ASSERT_EQ(shown.error, 0);
        EXPECT_TRUE(samePixels(shown.image, stripes({12, 9})));
        EXPECT_NE(ahead.busyPid(), 0);  // still reading the neighbour
        EXPECT_FALSE(prefetcher.holds(neighbour));
    }
    EXPECT_EQ(ahead.busyPid(), 0);
}

TEST_F(ReaderHostTest, AHelperPastItsTimeIsKilled) {
    ReaderHost& host = ReaderHost::shared();
    pid_t started = 0;
    host.setStarter([&started](int s) {
        started = standIn([](int socket) {
            sendReady(socket);
            for (;;)
                ::pause();
        })(s);
        return started;
    });
    host.setReplyTimeout(200);
    EXPECT_EQ(decodePictureData(encoded(stripes({4, 4}), "TIFF")).error, ErrInvalidPicture);
    ASSERT_NE(started, 0);
    EXPECT_EQ(::kill(started, 0), -1);  // gone, and reaped
}

TEST_F(ReaderHostTest, WithNoHelperTheRareFormatsAreRefusedAndSaidSoOnce) {
    ReaderHost& host = ReaderHost::shared();
    int notices = 0;
    host.setUnavailableNotice([&notices] { ++notices; });
    host.setProgram(QStringLiteral("/nonexistent/mofu-viewer"));
    const QImage picture = stripes({8, 8});
    EXPECT_EQ(decodePictureData(encoded(picture, "TIFF")).error, ErrInvalidPicture);
    EXPECT_EQ(decodePictureData(encoded(picture, "WEBP")).error, ErrInvalidPicture);
    EXPECT_FALSE(openFrameSource(animatedWebpBytes({4, 4}, {Qt::red, Qt::blue}, 50)));
    EXPECT_EQ(notices, 1);
    // The formats read in the program go on.
    for (const char* format : {"PNG", "BMP", "JPG"})
        EXPECT_EQ(decodePictureData(encoded(picture, format)).error, 0) << format;
    EXPECT_EQ(notices, 1);

    // A helper that cannot shut itself in is no helper either.
    host.setStarter(standIn([](int) { ::_exit(kExitNoSandbox); }));
    host.setUnavailableNotice([&notices] { ++notices; });
    EXPECT_EQ(decodePictureData(encoded(picture, "TIFF")).error, ErrInvalidPicture);
    EXPECT_EQ(notices, 2);
}

}  // namespace
