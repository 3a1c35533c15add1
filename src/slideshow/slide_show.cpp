#include "slideshow/slide_show.h"

namespace mofu {

QRectF fitPicture(QSizeF picture, QSizeF screen, QSizeF window) {
    double w = picture.width();
    double h = picture.height();
    if (w > screen.width()) {
        const double r = screen.width() / w;
        w *= r;
        h *= r;
    }
    // Tested on the height that the width rule left, so both end up inside the screen.
    if (h > screen.height()) {
        const double r = screen.height() / h;
        w *= r;
        h *= r;
    }
    return QRectF(window.width() / 2 - w / 2, window.height() / 2 - h / 2, w, h);
}

std::optional<SlideShowState> startSlideShow(qint64 count, qint64 listIndex) {
    if (count <= 0) return std::nullopt;
    SlideShowState state{listIndex + 1, 2};
    if (state.index > count - 1) state.index = 0;
    return state;
}

SlideStep stepSlideShow(const SlideShowState& state, qint64 count, qint64 listIndex) {
    SlideStep step;
    step.loadIndex = state.index >= 0 && state.index < count ? state.index : 0;
    step.number = state.number;
    step.next = {step.loadIndex + 1, state.number + 1};
    if (step.next.index > count - 1) step.next.index = 0;
    step.ended = step.next.index == listIndex;
    return step;
}

QString slideCaption(qint64 number, qint64 count, const QString& name) {
    return QString::number(number) + QLatin1Char('/') + QString::number(count) +
           QStringLiteral(" : ") + name;
}

}  // namespace mofu
