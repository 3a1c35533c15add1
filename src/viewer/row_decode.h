#pragma once
// A picture decoded on a worker thread from its first row down, so that the rows the viewport
// shows can be painted long before the last row is read. A large photograph is shown at its own
// size in a small viewport: its first frame needs a tenth of its rows.
//
// A sequential JPEG whose rows as decoded are its final pixels (see JpegRows::rowsAreFinal) and
// a PNG come row by row. A progressive JPEG and an interlaced PNG first give a preview: the whole
// frame, coarse, in the picture's own buffer, readable until the worker is let overwrite it
// (allowOverwrite); from then on only the rows done are. Any other file is decoded whole on the
// worker, exactly as decodePicture does, and handed over when done. Dropping the object stops
// the worker within one band of rows and joins it.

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

    // Waits until at least `rows` rows can be read (done, or a preview's), or the decode has
    // ended (done, failed, or a file not read by rows). True when the rows are there to be read.
    bool waitFor(int rows);
    // Rows decoded so far (0 until the header is read).
    int rows() const { return rows_.load(std::memory_order_acquire); }
    bool finished() const { return finished_.load(std::memory_order_acquire); }

    // Whether the picture holds a preview that may be read (all its rows).
    bool previewShown() const;
    // Whether the worker waits to overwrite the preview with the final rows.
    bool wantsToOverwrite() const;
    // Lets the worker overwrite the preview: from now on, read only the rows waitFor is asked
    // for (the caller reads nothing of the picture meanwhile). Harmless without a preview.
    void allowOverwrite();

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
    bool showPreview(const QImage& image);
    bool awaitOverwrite();
    void share(const QImage& image);
    void end(DecodedPicture picture);

    const QString path_;
    std::atomic<bool> stop_{false};
    std::atomic<int> rows_{0};
    std::atomic<bool> finished_{false};
    std::atomic<bool> exited_{false};
    mutable std::mutex mutex_;
    std::condition_variable progress_;
    std::condition_variable overwrite_;  // the worker waits on it for allowOverwrite
    bool preview_ = false;               // under the mutex: a preview is in the picture
    bool wantsOverwrite_ = false;        // under the mutex
    bool overwriteAllowed_ = false;      // under the mutex
    QImage picture_;         // set once, under the mutex, before the first rows are published
    DecodedPicture result_;  // set once, under the mutex, when finished
    std::thread worker_;
};

}  // namespace mofu
