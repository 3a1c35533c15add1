#include "viewer/animation.h"

#include "viewer/colour_profile.h"

namespace mofu {

namespace {

constexpr int kHiddenPoll = 250;  // ms between looks at a hidden box

}  // namespace

Animation::Animation(QWidget* box) : QObject(box), box_(box) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &Animation::next);
}

void Animation::stop() {
    timer_.stop();
    frames_.reset();
    source_ = QByteArray();
}

void Animation::play(const QByteArray& encoded, Show show, Shown shown) {
    stop();
    if (encoded.isEmpty()) return;
    source_ = encoded;
    show_ = std::move(show);
    shown_ = std::move(shown);
    lastFrame_ = shown_().cacheKey();
    frames_ = openFrameSource(source_);
    if (!frames_) return stop();
    // The first frame is what the box shows already: it is read and dropped.
    QImage first;
    int delay = 0;
    if (!frames_->readFrame(&first, &delay)) return stop();
    loopsLeft_ = frames_->loopCount();
    timer_.start(delay < kShortestDelay ? kShortDelayShownAs : delay);
}

void Animation::next() {
    if (!frames_) return;
    if (shown_().cacheKey() != lastFrame_) return stop();  // another picture took the box
    if (!box_->isVisible()) {
        timer_.start(kHiddenPoll);
        return;
    }
    QImage frame;
    int delay = 0;
    if (!frames_->readFrame(&frame, &delay)) {
        // The end, or a damaged frame: come round to the first frame.
        if (loopsLeft_ == 0) return stop();
        if (loopsLeft_ > 0) --loopsLeft_;
        if (!frames_->rewind() || !frames_->readFrame(&frame, &delay)) return stop();
    }
    decode::convertToSrgb(frame);
    show_(frame);
    lastFrame_ = shown_().cacheKey();
    timer_.start(delay < kShortestDelay ? kShortDelayShownAs : delay);
}

Animation& animationOf(QWidget* box) {
    if (auto* existing = box->findChild<Animation*>(QString(), Qt::FindDirectChildrenOnly)) {
        return *existing;
    }
    return *new Animation(box);
}

QByteArray playingIn(QWidget* box) {
    const auto* animation = box->findChild<Animation*>(QString(), Qt::FindDirectChildrenOnly);
    return animation && animation->playing() ? animation->source() : QByteArray();
}

}  // namespace mofu
