#pragma once
// The frames of an animated picture, read one at a time from its file's bytes. Animation plays
// whatever a source gives; each format that animates supplies one, chosen by the file's content.

#include <QByteArray>
#include <QImage>

#include <memory>

namespace mofu {

class FrameSource {
public:
    virtual ~FrameSource() = default;

    // The next frame and how long it stays, in ms; false at the end or on a damaged frame.
    virtual bool readFrame(QImage* frame, int* delayMs) = 0;
    // Back to the first frame (which the next readFrame returns); false when that fails.
    virtual bool rewind() = 0;
    // How many times the play comes round again after the first: -1 for ever.
    virtual int loopCount() const = 0;
};

// A source for `encoded` at its first frame, or null when it is no animation any reader knows.
// A GIF is read in the program; any other format's frames are decoded by the helper process.
std::unique_ptr<FrameSource> openFrameSource(const QByteArray& encoded);

// The same, read in this process whatever the format (the helper's side).
std::unique_ptr<FrameSource> openFrameSourceHere(const QByteArray& encoded);

}  // namespace mofu
