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
    reader_.reset();
    buffer_.reset();
    source_ = QByteArray();
}

// A reader at the first frame, which is read and dropped (it is what the box shows at the
// start, or what it shows again when the play comes round).
bool Animation::open() {
    reader_.reset();
    buffer_ = std::make_unique<QBuffer>();
    buffer_->setData(source_);
    if (!buffer_->open(QIODevice::ReadOnly)) return false;
    reader_ = std::make_unique<QImageReader>(buffer_.get());
    return reader_->canRead();
}

void Animation::play(const QByteArray& encoded, Show show, Shown shown) {
    stop();
    if (encoded.isEmpty()) return;
    source_ = encoded;
    show_ = std::move(show);
    shown_ = std::move(shown);
    lastFrame_ = shown_().cacheKey();
    if (!open()) return stop();
    QImage first;
    if (!reader_->read(&first)) return stop();
    const int loops = reader_->loopCount();
    loopsLeft_ = loops < 0 ? -1 : loops;
    const int delay = reader_->nextImageDelay();
    timer_.start(delay < kShortestDelay ? kShortDelayShownAs : delay);
}

void Animation::next() {
    if (!reader_) return;
    if (shown_().cacheKey() != lastFrame_) return stop();  // another picture took the box
    if (!box_->isVisible()) {
        timer_.start(kHiddenPoll);
        return;
    }
    QImage frame;
    if (!reader_->canRead() || !reader_->read(&frame)) {
        // The end, or a damaged frame: come round to the first frame.
        if (loopsLeft_ == 0) return stop();
        if (loopsLeft_ > 0) --loopsLeft_;
        if (!open() || !reader_->read(&frame)) return stop();
    }
    decode::convertToSrgb(frame);
    show_(frame);
    lastFrame_ = shown_().cacheKey();
    const int delay = reader_->nextImageDelay();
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
