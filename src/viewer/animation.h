#pragma once
// Plays an animated picture in a picture box or an image box, each frame for its own delay,
// decoding one frame at a time from the file's bytes (viewer/frame_source.h). The first frame is
// the decoded picture, already on show; a still picture plays nothing.

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "viewer/frame_source.h"

namespace mofu {

class Animation : public QObject {
    Q_OBJECT
public:
    using Show = std::function<void(const QImage&)>;
    using Shown = std::function<QImage()>;

    // Frames shorter than this are shown this long, as browsers do: such files mean "fast".
    static constexpr int kShortestDelay = 20;
    static constexpr int kShortDelayShownAs = 100;

    explicit Animation(QWidget* box);

    // Plays `encoded`'s frames after the first through `show`; an empty `encoded` stops the
    // play. The play ends by itself once `shown` holds anything but the frame it last showed
    // (another picture took the box) and waits while the box is hidden.
    void play(const QByteArray& encoded, Show show, Shown shown);
    void stop();
    bool playing() const { return timer_.isActive(); }
    const QByteArray& source() const { return source_; }

private:
    void next();

    QWidget* box_;
    QByteArray source_;
    std::unique_ptr<FrameSource> frames_;
    QTimer timer_;
    Show show_;
    Shown shown_;
    qint64 lastFrame_ = 0;  // the cache key of the frame on show
    int loopsLeft_ = -1;    // -1: for ever
};

// The animation of `box`, made on first use as the box's child.
Animation& animationOf(QWidget* box);

// Plays `encoded` in `box`, a PictureBox or an ImageBox; empty `encoded` stops what played there.
template <typename Box>
void playIn(Box* box, const QByteArray& encoded) {
    animationOf(box).play(
        encoded, [box](const QImage& frame) { box->setPicture(frame); },
        [box] { return box->picture(); });
}

// The animation playing in `box`, or nothing.
QByteArray playingIn(QWidget* box);

}  // namespace mofu
