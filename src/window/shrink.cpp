#include "window/shrink.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

#include "window/large_image.h"

namespace mofu {

namespace {

// The weights of one output pixel add up to 256, so that a column's weighted sum of 8-bit values
// fits 16 bits, and the compiler's vector code adds sixteen of them at a time.
constexpr int kWeightBits = 8;
constexpr quint32 kWhole = 1u << kWeightBits;

// The picture pixels (or rows) that one output pixel (or row) covers, and how much of each.
struct Span {
    int first = 0;
    std::vector<quint16> weights;
};

std::vector<Span> spans(int in, int out) {
    std::vector<Span> result(static_cast<std::size_t>(out));
    const double scale = double(in) / out;
    for (int o = 0; o < out; ++o) {
        const double begin = o * scale;
        const double end = std::min<double>(in, (o + 1) * scale);
        Span& span = result[std::size_t(o)];
        span.first = int(begin);
        quint32 total = 0;
        std::size_t largest = 0;
        for (int i = span.first; i < end; ++i) {
            const double overlap = std::min<double>(end, i + 1) - std::max<double>(begin, i);
            span.weights.push_back(quint16(overlap / (end - begin) * kWhole + 0.5));
            total += span.weights.back();
            if (span.weights.back() > span.weights[largest]) largest = span.weights.size() - 1;
        }
        // Rounding may leave the weights a little off their whole: the largest takes it up.
        span.weights[largest] = quint16(span.weights[largest] + kWhole - total);
    }
    return result;
}

// The rows written to, taken once: QImage's own accessors count a detach on every call, which
// two threads may not do at once.
struct Target {
    uchar* bits;
    qsizetype bytesPerLine;
    int width;
};

// Output rows [first, last): the covered picture rows are added up, weighted, into column sums
// (a loop the compiler turns into vector code), then each output pixel adds up its columns.
void averageRows(const QImage& picture, const std::vector<Span>& rows,
                 const std::vector<Span>& columns, const Target& out, int first, int last) {
    const int values = picture.width() * 3;
    std::vector<quint16> sums(static_cast<std::size_t>(values));
    for (int oy = first; oy < last; ++oy) {
        const Span& row = rows[std::size_t(oy)];
        std::fill(sums.begin(), sums.end(), quint16(0));
        quint16* const sum = sums.data();
        for (std::size_t k = 0; k < row.weights.size(); ++k) {
            const uchar* in = picture.constScanLine(row.first + int(k));
            const quint16 weight = row.weights[k];
            for (int i = 0; i < values; ++i)
                sum[i] = quint16(sum[i] + weight * in[i]);
        }
        auto* line = reinterpret_cast<QRgb*>(out.bits + oy * out.bytesPerLine);
        for (int ox = 0; ox < out.width; ++ox) {
            const Span& column = columns[std::size_t(ox)];
            quint32 r = 0, g = 0, b = 0;
            const quint16* p = sum + 3 * column.first;
            for (const quint32 weight : column.weights) {
                r += weight * p[0];
                g += weight * p[1];
                b += weight * p[2];
                p += 3;
            }
            constexpr int shift = 2 * kWeightBits;
            constexpr quint32 half = 1u << (shift - 1);
            line[ox] =
                qRgb(int((r + half) >> shift), int((g + half) >> shift), int((b + half) >> shift));
        }
    }
}

}  // namespace

QImage areaAverage(const QImage& picture, QSize size) {
    Q_ASSERT(picture.format() == QImage::Format_RGB888);
    Q_ASSERT(picture.width() >= size.width() && picture.height() >= size.height());
    if (size.isEmpty()) return QImage();
    QImage out = makeLargeImage(size.width(), size.height(), QImage::Format_RGB32);
    if (out.isNull()) return out;
    const std::vector<Span> rows = spans(picture.height(), size.height());
    const std::vector<Span> columns = spans(picture.width(), size.width());
    const Target target{out.bits(), out.bytesPerLine(), out.width()};
    // A photograph is read on two cores, as Qt's own smooth scaling reads one (on one, should
    // no thread be had).
    int half = qint64(picture.width()) * picture.height() >= 1 << 20 ? size.height() / 2 : 0;
    std::thread other;
    if (half > 0) {
        try {
            other = std::thread(
                [&] { averageRows(picture, rows, columns, target, half, size.height()); });
        } catch (const std::system_error&) {
            half = 0;
        }
    }
    averageRows(picture, rows, columns, target, 0, half > 0 ? half : size.height());
    if (other.joinable()) other.join();
    return out;
}

QImage shrunkToFit(const QImage& picture, QSize size) {
    QImage step = picture;
    if (step.width() > size.width() * 4 || step.height() > size.height() * 4)
        step = step.scaled(size * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (step.format() == QImage::Format_RGB888 && step.width() >= size.width() &&
        step.height() >= size.height()) {
        return areaAverage(step, size);
    }
    return step.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace mofu
