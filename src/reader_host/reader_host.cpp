#include "reader_host/reader_host.h"

#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "reader_host/channel.h"
#include "reader_host/pixels.h"
#include "reader_host/remote_frames.h"

extern char** environ;

namespace mofu::reader_host {

namespace {

// How long a helper may take to load its readers and shut itself in.
constexpr int kReadyTimeoutMs = 15000;

DecodedPicture refused() {
    return {QImage(), ErrInvalidPicture};
}

// `data` in a new memfd, for the helper to read like a file; -1 when there is no memory for it.
int bytesToMemfd(const QByteArray& data) {
    const int fd = ::memfd_create("mofu-picture", MFD_CLOEXEC);
    if (fd < 0) return -1;
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, std::size_t(data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        done += n;
    }
    return fd;
}

}  // namespace

ReaderHost::~ReaderHost() {
    std::lock_guard lock(mutex_);
    end();
}

ReaderHost& ReaderHost::shared() {
    static ReaderHost instance;
    return instance;
}

ReaderHost& ReaderHost::ahead() {
    static ReaderHost instance;
    return instance;
}

void ReaderHost::setProgram(const QString& path) {
    std::lock_guard lock(mutex_);
    if (path != program_) end();  // the next helper is the new program
    program_ = path;
    noSandbox_ = false;
}

void ReaderHost::setStarter(std::function<pid_t(int socket)> starter) {
    std::lock_guard lock(mutex_);
    end();
    starter_ = std::move(starter);
    noSandbox_ = false;
}

void ReaderHost::setLimits(const Limits& limits) {
    std::lock_guard lock(mutex_);
    limits_ = limits;
    end();  // the next helper starts with them
}

void ReaderHost::setReplyTimeout(int ms) {
    std::lock_guard lock(mutex_);
    replyTimeoutMs_ = ms;
}

void ReaderHost::setUnavailableNotice(std::function<void()> notice) {
    // Its own lock: the window sets it while a picture named at start may be in the helper.
    std::lock_guard lock(noticeMutex_);
    notice_ = std::move(notice);
    noticeGiven_ = false;
}

void ReaderHost::interrupt() {
    // A helper at work is reaped only once it is no longer marked busy: the id is its own.
    const std::lock_guard busy(busyMutex_);
    if (busy_ != 0) ::kill(busy_, SIGKILL);
}

void ReaderHost::endHelper() {
    std::lock_guard lock(mutex_);
    end();
}

void ReaderHost::startAhead() {
    // Whoever holds the lock is asking a helper already, or starting one; waiting for it would
    // hold the caller (the window being built) for as long as a picture takes.
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return;
    if (pid_ == 0 && !noSandbox_ && (starter_ || !program_.isEmpty()) && spawn())
        startedAhead_ = true;
}

bool ReaderHost::spawn() {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return false;
    // Everything the child needs is made before the fork: after it, only calls that are safe
    // in a copy of a threaded process are made.
    const std::string program = QFile::encodeName(program_).toStdString();
    const std::string megabytes = std::to_string(limits_.addressSpaceBytes >> 20);
    const std::string seconds = std::to_string(limits_.cpuSecondsPerPicture);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(kHelperArgument),
                            const_cast<char*>(megabytes.c_str()),
                            const_cast<char*>(seconds.c_str()), nullptr};
    const pid_t parent = ::getpid();
    // The death signal follows the thread that forks, not the process: a helper started from a
    // short-lived decoding thread would be killed with that thread. Such a helper ends when
    // the program's end closes its socket (or at its CPU limit mid-picture).
    const bool forkedByMainThread = ::gettid() == parent;
    const pid_t child = starter_ ? starter_(pair[1]) : ::fork();
    if (child < 0) {
        ::close(pair[0]);
        ::close(pair[1]);
        return false;
    }
    if (child == 0 && !starter_) {
        // A helper never outlives the program.
        if (forkedByMainThread) ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        if (pair[1] == kSocketFd) {
            ::fcntl(kSocketFd, F_SETFD, 0);
        } else if (::dup2(pair[1], kSocketFd) < 0) {
            ::_exit(127);
        }
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing >= 0) ::dup2(nothing, STDIN_FILENO);
        // Nothing else of the program's is handed down: no picture, no window, no socket.
        ::syscall(SYS_close_range, kSocketFd + 1, ~0U, 0);
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    ::close(pair[1]);
    socket_ = pair[0];
    pid_ = child;
    ready_ = false;
    startedAhead_ = false;
    pixelHelperEnded(generation_);  // one that never became ready
    generation_ = newPixelHelper();
    pixelHelperStarted(generation_);
    return true;
}

bool ReaderHost::awaitReady() {
    if (ready_) return true;
    Reply reply;
    int fd = -1;
    if (waitReadable(socket_, kReadyTimeoutMs) &&
        receiveMessage(socket_, &reply, sizeof reply, &fd) && reply.magic == kMagic &&
        reply.kind == Kind::Ready) {
        if (fd >= 0) ::close(fd);
        ready_ = true;
        return true;
    }
    if (fd >= 0) ::close(fd);
    // A helper that could not shut itself in says so by its exit status.
    const pid_t pid = pid_;
    int status = 0;
    ::kill(pid, SIGKILL);
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
        WEXITSTATUS(status) == kExitNoSandbox) {
        noSandbox_ = true;
    }
    pid_ = 0;
    ::close(socket_);
    socket_ = -1;
    return false;
}

void ReaderHost::end() {
    if (pid_ == 0) return;
    ::close(socket_);
    socket_ = -1;
    const pid_t pid = pid_;
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = 0;
    ready_ = false;
    pixelHelperEnded(generation_);
}

void ReaderHost::refuse() {
    std::lock_guard lock(noticeMutex_);
    if (noticeGiven_ || !notice_) return;
    noticeGiven_ = true;
    notice_();
}

ReaderHost::Start ReaderHost::ensureReady(bool mayStart) {
    // A helper started ahead may have died before it was needed; a second one is tried then.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (pid_ == 0) {
            if (!mayStart) return Start::Failed;
            if (noSandbox_ || (program_.isEmpty() && !starter_) || !spawn())
                return Start::Unavailable;
        }
        const bool ahead = startedAhead_;
        startedAhead_ = false;
        if (awaitReady()) return Start::Running;
        if (!ahead || noSandbox_) break;
    }
    return Start::Unavailable;
}

const Request& ReaderHost::withReleased(const Request& request) {
    // The buffers of dropped pictures go back with the next request; any more than it holds
    // go first on their own.
    const std::vector<std::uint32_t> released = releasedBuffers(generation_);
    std::size_t next = 0;
    Request release;
    release.kind = Kind::Release;
    while (released.size() - next > Request::kMostReleased) {
        release.releasedCount = Request::kMostReleased;
        std::copy_n(released.begin() + std::ptrdiff_t(next), Request::kMostReleased,
                    release.released);
        next += Request::kMostReleased;
        if (!sendMessage(socket_, &release, sizeof release)) break;
    }
    outgoing_ = request;
    outgoing_.releasedCount = std::uint32_t(released.size() - next);
    std::copy(released.begin() + std::ptrdiff_t(next), released.end(), outgoing_.released);
    return outgoing_;
}

ReaderHost::Answer ReaderHost::ask(const Request& request, int fd, bool mayStart,
                                   quint64* generation, const RowsSeen& rows) {
    Answer answer;
    // A frame source's helper is gone: no other helper knows its frames.
    if (generation && *generation != 0 && (pid_ == 0 || *generation != generation_)) return answer;
    switch (ensureReady(mayStart)) {
        case Start::Running:
            break;
        case Start::Failed:
            return answer;
        case Start::Unavailable:
            refuse();
            return answer;
    }
    if (generation) *generation = generation_;
    if (!sendMessage(socket_, &withReleased(request), sizeof request, fd)) {
        end();
        return answer;
    }
    if (request.kind == Kind::CloseFrames) {
        answer.ok = true;
        return answer;
    }
    {
        const std::lock_guard busy(busyMutex_);
        busy_ = pid_.load();
    }
    int pixels = -1;
    bool replied = false;
    bool stopped = false;
    int rowsDone = 0;
    // A picture asked for by rows may come as Rows replies first, each in its own time.
    for (;;) {
        replied = waitReadable(socket_, replyTimeoutMs_) &&
                  receiveMessage(socket_, &answer.reply, sizeof answer.reply, &pixels);
        if (!replied || answer.reply.magic != kMagic || answer.reply.kind != Kind::Rows ||
            !request.byRows)
            break;
        replied = receiveRows(answer.reply, pixels, rows, &answer.image, &rowsDone, &stopped);
        pixels = -1;
        if (!replied) break;
    }
    {
        const std::lock_guard busy(busyMutex_);
        busy_ = 0;
    }
    // Killed, crashed, out of time or memory, or a reply that is no reply to this request.
    if (!replied || answer.reply.magic != kMagic || answer.reply.kind != request.kind) {
        if (pixels >= 0) ::close(pixels);
        answer.image = QImage();
        end();
        return answer;
    }
    const bool withPixels = answer.reply.error == 0 &&
                            (request.kind == Kind::Decode || request.kind == Kind::NextFrame);
    if (withPixels && !answer.image.isNull()) {
        // The rows came into the buffer mapped with the first of them: the last reply brings no
        // other, and describes the same picture.
        const QImage& shown = answer.image;
        if (pixels >= 0 || answer.reply.width != shown.width() ||
            answer.reply.height != shown.height() ||
            answer.reply.bytesPerLine != shown.bytesPerLine() ||
            answer.reply.format != int(shown.format())) {
            if (pixels >= 0) ::close(pixels);
            answer.image = QImage();
            end();
            return answer;
        }
        // Its pages were mapped as they were read; the rest are mapped now, in one go, rather
        // than one fault at a time when the whole picture is first read (its overview).
        if (!stopped)
            ::madvise(const_cast<uchar*>(shown.constBits()), std::size_t(shown.sizeInBytes()),
                      MADV_POPULATE_READ);
    } else if (withPixels) {
        answer.image = pixelsFromMemfd(pixels, answer.reply, generation_);
        if (answer.image.isNull()) {
            ::close(pixels);
            end();
            return answer;
        }
    } else {
        answer.image = QImage();  // rows of a picture that ended broken, or was stopped
    }
    if (pixels >= 0) ::close(pixels);
    if (answer.reply.retiring) end();
    answer.ok = !stopped;
    return answer;
}

// One Rows reply: the first maps the buffer it brings, every one tells `rows` how many rows
// are done. False when it breaks the protocol: the helper is then ended.
bool ReaderHost::receiveRows(const Reply& reply, int pixels, const RowsSeen& rows, QImage* picture,
                             int* rowsDone, bool* stopped) {
    if (picture->isNull()) {
        // Mapped as it is written: faulting in the whole buffer first would delay the first rows.
        if (pixels >= 0) *picture = pixelsFromMemfd(pixels, reply, generation_, false);
        if (pixels >= 0) ::close(pixels);
        if (picture->isNull()) return false;
    } else if (pixels >= 0) {
        ::close(pixels);
        return false;  // a second buffer for the same picture
    }
    if (reply.rows < *rowsDone || reply.rows > picture->height()) return false;
    *rowsDone = reply.rows;
    if (*stopped || !rows || rows(*picture, reply.rows)) return true;
    // The rest is not wanted: the helper is told to stop, and answers as it does for a broken
    // picture. A Stop that crosses the last reply is passed over by the helper.
    *stopped = true;
    Request stop;
    stop.kind = Kind::Stop;
    return sendMessage(socket_, &stop, sizeof stop);
}

DecodedPicture ReaderHost::decodeFile(int fd, bool* animated, const RowsSeen& rows) {
    *animated = false;
    std::lock_guard lock(mutex_);
    Request request;
    request.kind = Kind::Decode;
    // Asked for by rows even when nobody watches them: the helper then writes the picture
    // straight into the buffer the program maps, rather than into one of its own first.
    request.byRows = 1;
    const Answer answer = ask(request, fd, true, nullptr, rows);
    if (!answer.ok) return refused();
    if (answer.reply.error != 0) return {QImage(), answer.reply.error};
    *animated = answer.reply.animated != 0;
    return {answer.image, ErrNone};
}

DecodedPicture ReaderHost::decodeBytes(const QByteArray& data) {
    const int fd = bytesToMemfd(data);
    if (fd < 0) return refused();
    bool animated = false;
    DecodedPicture picture = decodeFile(fd, &animated);
    ::close(fd);
    if (animated) picture.animation = data;
    return picture;
}

std::unique_ptr<FrameSource> ReaderHost::openFrames(const QByteArray& encoded) {
    const int fd = bytesToMemfd(encoded);
    if (fd < 0) return nullptr;
    std::lock_guard lock(mutex_);
    Request request;
    request.kind = Kind::OpenFrames;
    quint64 generation = 0;
    const Answer answer = ask(request, fd, true, &generation);
    ::close(fd);
    if (!answer.ok || answer.reply.error != 0) return nullptr;
    return std::make_unique<RemoteFrames>(*this, answer.reply.source, generation,
                                          answer.reply.loopCount < 0 ? -1 : answer.reply.loopCount);
}

ReaderHost::Answer ReaderHost::askFrames(const Request& request, quint64 generation) {
    std::lock_guard lock(mutex_);
    return ask(request, -1, false, &generation);
}

}  // namespace mofu::reader_host
