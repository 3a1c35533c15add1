#pragma once
// The program's side of the reader helper: starts the helper ahead of need, hands it open files,
// maps the pixels it returns, and replaces it whenever it dies, hangs past its time, or answers
// nonsense. Whatever goes wrong inside the helper costs one picture (an invalid picture, 481),
// never the program; and no picture meant for the helper is ever decoded without it.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "reader_host/protocol.h"
#include "reader_host/sandbox.h"
#include "viewer/decoder.h"
#include "viewer/frame_source.h"

namespace mofu::reader_host {

class ReaderHost {
public:
    ReaderHost() = default;
    ~ReaderHost();  // ends the helper
    ReaderHost(const ReaderHost&) = delete;
    ReaderHost& operator=(const ReaderHost&) = delete;

    // The one the program uses for the pictures it shows and plays.
    static ReaderHost& shared();
    // The one the pictures likely to be asked for next are decoded ahead in, so that they
    // never wait for, nor hold up, the picture on show.
    static ReaderHost& ahead();

    // The executable started as the helper (with kHelperArgument); none set, no helper starts.
    // The program names itself (/proc/self/exe), which also serves a copied executable.
    void setProgram(const QString& path);
    void setLimits(const Limits& limits);
    // Starts something else in the helper's place (a test's stand-in): given the socket it
    // speaks on, it returns its process (-1 on failure). Null: the program set above.
    void setStarter(std::function<pid_t(int socket)> starter);
    // How long a reply may take before the helper is killed, in ms.
    void setReplyTimeout(int ms);
    // Called once, on the thread that found it, the first time a picture is refused because no
    // helper could be started. Setting it never waits for a picture in the helper.
    void setUnavailableNotice(std::function<void()> notice);

    // Starts a helper unless one runs, without waiting for it to be ready, nor for a picture
    // that a helper is reading.
    void startAhead();

    // The picture in the regular file open as `fd`, read from its start; `*animated` tells
    // whether it has frames to play. A picture whose format allows it comes by rows, written
    // by the helper straight into the buffer that the picture returned is in; `rows`, when
    // given, is told of each band as RowWatcher::rows is, and when it returns false, the helper
    // is told to stop.
    using RowsSeen = decltype(RowWatcher::rows);
    DecodedPicture decodeFile(int fd, bool* animated, const RowsSeen& rows = {});
    // The picture held in `data`; an animation keeps `data` to be played.
    DecodedPicture decodeBytes(const QByteArray& data);
    // The frames of `encoded`, decoded in the helper; null when it is no animation.
    std::unique_ptr<FrameSource> openFrames(const QByteArray& encoded);

    // Ends the helper now working on a request, if one is: that request fails at once. Never
    // waits for the request.
    void interrupt();
    // Ends the helper (after the request it may be working on); the next picture starts another.
    void endHelper();

    // The helper's process, 0 when none runs; and the one now working on a request.
    pid_t helperPid() const { return pid_.load(); }
    pid_t busyPid() const { return busy_.load(); }

    // What a request came back with: `ok` false when the helper failed (and was ended).
    struct Answer {
        bool ok = false;
        Reply reply;
        QImage image;
    };
    // For the frame sources: a request to the helper of `generation`, never to a newer one.
    Answer askFrames(const Request& request, quint64 generation);

private:
    enum class Start { Running, Failed, Unavailable };

    Answer ask(const Request& request, int fd, bool mayStart, quint64* generation,
               const RowsSeen& rows = {});
    bool receiveRows(const Reply& reply, int pixels, const RowsSeen& rows, QImage* picture,
                     int* rowsDone, bool* stopped);
    const Request& withReleased(const Request& request);
    Start ensureReady(bool mayStart);
    bool spawn();
    bool awaitReady();
    void end();
    void refuse();

    std::mutex mutex_;
    QString program_;
    std::function<pid_t(int socket)> starter_;
    Limits limits_;
    int replyTimeoutMs_ = 60000;
    int socket_ = -1;
    std::atomic<pid_t> pid_{0};
    std::atomic<pid_t> busy_{0};
    std::mutex busyMutex_;  // for setting busy_, and for a signal to the helper it names
    bool ready_ = false;
    bool startedAhead_ = false;
    bool noSandbox_ = false;  // the kernel or the container does not let a helper shut itself in
    quint64 generation_ = 0;
    Request outgoing_;
    std::mutex noticeMutex_;  // for the two below, taken after mutex_ where both are
    std::function<void()> notice_;
    bool noticeGiven_ = false;
};

}  // namespace mofu::reader_host
