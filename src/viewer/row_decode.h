#pragma once
// A picture decoded on a worker thread from its first row down, so that the rows the viewport
// shows can be painted long before the last row is read. A large photograph is shown at its own
// size in a small viewport: its first frame needs a tenth of its rows.
//
// Only a JPEG whose rows as decoded are its final pixels is shown this way (see
// JpegRows::rowsAreFinal); any other file is decoded whole on the worker, exactly as
// decodePicture does, and handed over when done. Dropping the object stops the worker within
// one band of rows and joins it.

#include <QImage>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "viewer/decoder.h"

namespace mofu {

class RowDecode {
public:
    // Starts decoding `path` on a thread of its own.
    explicit RowDecode(const QString& path);
    ~RowDecode();
    RowDecode(const RowDecode&) = delete;
    RowDecode& operator=(const RowDecode&) = delete;

    const QString& path() const { return path_; }

    // Waits until at least `rows` rows are decoded, or the decode has ended (done, failed, or
    // a file not read by rows). True when the rows are there to be read.
    bool waitFor(int rows);
    // Rows decoded so far (0 until the header is read).
    int rows() const { return rows_.load(std::memory_order_acquire); }
    bool finished() const { return finished_.load(std::memory_order_acquire); }

    // The picture being filled, once rows() > 0: the full-size buffer, whose rows below rows()
    // are not written yet. Read it only; detaching it would copy the rows not yet written.
    QImage picture() const;

    // After finished(): the picture as decodePicture returns it, or its error.
    DecodedPicture result() const;

    // Whether the worker thread is still running (it ends once the picture is done).
    bool working() const { return !exited_.load(std::memory_order_acquire); }

    // How many decoding threads are alive in the process.
    static int threadsAlive();

    // The picture named on the command line, begun before the window is built.
    static void begin(const QString& path);
    // The decode begun for `path`, if any; one begun for another file is dropped.
    static std::unique_ptr<RowDecode> takeBegun(const QString& path);

private:
    void run();
    void publish(int rows);
    void end(DecodedPicture picture);

    const QString path_;
    std::atomic<bool> stop_{false};
    std::atomic<int> rows_{0};
    std::atomic<bool> finished_{false};
    std::atomic<bool> exited_{false};
    mutable std::mutex mutex_;
    std::condition_variable progress_;
    QImage picture_;         // set once, under the mutex, before the first rows are published
    DecodedPicture result_;  // set once, under the mutex, when finished
    std::thread worker_;
};

}  // namespace mofu
