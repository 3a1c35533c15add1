// Real metafiles, written by other programs, drawn by the decoder and compared with the picture
// LibreOffice draws of each (tests/corpus/make_corpus.sh made both). The comparison looks at the
// drawing, not at pixels: both pictures are put on white, cut to their ink, brought to 128
// pixels on the longer side and blurred, then their colours compared (root mean square, 0..1).
// Independent renderers differ by 0.004-0.03 on such files.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "viewer/decoder.h"

using namespace mofu;

namespace {

constexpr double kThreshold = 0.03;

// Files held to a bound of their own, each just above its score today, so that they cannot get
// worse unseen. The reason is what was found by looking at both pictures side by side.
const std::map<QString, std::pair<double, const char*>>& ownBounds() {
    static const std::map<QString, std::pair<double, const char*>> bounds{
        // Black line art of 64 x 52 pixels in the reference, its edges differing by a fraction
        // of a pixel; side by side the two look the same.
        {"lo-emf/shapes.emf", {0.035, "small line art"}},
        {"lo-wmf/shapes.wmf", {0.035, "small line art"}},
    };
    return bounds;
}
constexpr int kSide = 128;
constexpr double kBlurSigma = 1.5;
constexpr int kInkLevel = 252;  // a channel darker than this is ink

QImage onWhite(const QImage& image) {
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

int darkness(QRgb p) {
    return 255 - std::min({qRed(p), qGreen(p), qBlue(p)});
}

QRect pixelInkBox(const QImage& image) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (darkness(row[x]) > 255 - kInkLevel) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The ink's box to a fraction of a pixel. A renderer places a drawing on its pixel grid at a
// fraction of a pixel of its own (the reference renderer centres it on a page): cut at whole
// pixels, the same drawing lands up to a pixel apart in two pictures, which at 128 pixels is a
// large difference for small line art. Each outer row and column counts for the share of it
// the ink covers: its darkest pixel against the darkest one a pixel further in.
QRectF inkBox(const QImage& image) {
    const QRect box = pixelInkBox(image);
    if (box.isEmpty()) return {};
    const auto darkest = [&image](QRect line) {
        int most = 0;
        for (int y = line.top(); y <= line.bottom(); ++y)
            for (int x = line.left(); x <= line.right(); ++x)
                most = std::max(most, darkness(image.pixel(x, y)));
        return most;
    };
    // The share of the outer line `edge` that ink covers, `inner` being the line beside it.
    const auto covered = [&](QRect edge, QRect inner) {
        const int out = darkest(edge);
        const int in = inner.isValid() && box.contains(inner) ? darkest(inner) : out;
        return in > 0 ? std::min(1.0, double(out) / in) : 1.0;
    };
    const int l = box.left(), r = box.right(), t = box.top(), b = box.bottom();
    const auto column = [&](int x) { return QRect(x, t, 1, box.height()); };
    const auto row = [&](int y) { return QRect(l, y, box.width(), 1); };
    return QRectF(
        QPointF(l + 1 - covered(column(l), column(l + 1)), t + 1 - covered(row(t), row(t + 1))),
        QPointF(r + covered(column(r), column(r - 1)), b + covered(row(b), row(b - 1))));
}

// The picture's ink, brought to `size`, blurred, as RGB planes of 0..1.
std::vector<double> prepared(const QImage& flat, QSize size) {
    // The whole pixels around the box, scaled so that the box becomes `size` four times over;
    // the box cut from that to a quarter of a final pixel, then brought down to `size`.
    constexpr int kFine = 4;
    const QRectF box = inkBox(flat);
    const QRect whole = box.toAlignedRect();
    const double sx = kFine * size.width() / box.width();
    const double sy = kFine * size.height() / box.height();
    const QImage fine = flat.copy(whole).scaled(std::max(1, int(std::lround(whole.width() * sx))),
                                                std::max(1, int(std::lround(whole.height() * sy))),
                                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect cut(QPoint(int(std::lround((box.left() - whole.left()) * sx)),
                           int(std::lround((box.top() - whole.top()) * sy))),
                    size * kFine);
    const QImage small = fine.copy(cut & fine.rect())
                             .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    const int w = size.width(), h = size.height();
    std::vector<double> planes(std::size_t(3 * w * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = small.pixel(x, y);
            const std::size_t i = std::size_t(y * w + x);
            planes[i] = qRed(p) / 255.0;
            planes[i + std::size_t(w * h)] = qGreen(p) / 255.0;
            planes[i + std::size_t(2 * w * h)] = qBlue(p) / 255.0;
        }
    }
    // A separable Gaussian; beyond the edges lies the white paper.
    const int radius = int(std::ceil(3 * kBlurSigma));
    std::vector<double> kernel;
    for (int i = -radius; i <= radius; ++i)
        kernel.push_back(std::exp(-i * i / (2 * kBlurSigma * kBlurSigma)));
    double sum = 0;
    for (double k : kernel)
        sum += k;
    for (double& k : kernel)
        k /= sum;
    std::vector<double> pass(planes.size());
    for (int c = 0; c < 3; ++c) {
        double* plane = planes.data() + std::size_t(c * w * h);
        double* tmp = pass.data() + std::size_t(c * w * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                double v = 0;
                for (int i = -radius; i <= radius; ++i) {
                    const int xx = x + i;
                    v += kernel[std::size_t(i + radius)] *
                         (xx < 0 || xx >= w ? 1.0 : plane[y * w + xx]);
                }
                tmp[y * w + x] = v;
            }
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                double v = 0;
                for (int i = -radius; i <= radius; ++i) {
                    const int yy = y + i;
                    v += kernel[std::size_t(i + radius)] *
                         (yy < 0 || yy >= h ? 1.0 : tmp[yy * w + x]);
                }
                plane[y * w + x] = v;
            }
        }
    }
    return planes;
}

// The distance between two pictures (on white already); 1 when either has no ink at all.
double distance(const QImage& ours, const QImage& reference) {
    const QRectF refBox = inkBox(reference);
    if (refBox.isEmpty() || inkBox(ours).isEmpty()) return 1;
    const double scale = double(kSide) / std::max(refBox.width(), refBox.height());
    const QSize size(std::max(1, int(std::lround(refBox.width() * scale))),
                     std::max(1, int(std::lround(refBox.height() * scale))));
    const std::vector<double> a = prepared(ours, size);
    const std::vector<double> b = prepared(reference, size);
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum / double(a.size()));
}

class MetafileCorpus : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "metafile_corpus_test";
            static char* argv[] = {name, nullptr};
            new QGuiApplication(argc, argv);  // fonts need a GUI application
        }
    }
};

// The scoring itself: a picture against itself, against a shifted copy of its ink (the crop
// removes the shift) and against another drawing.
TEST_F(MetafileCorpus, ScoreSeesTheDrawingNotItsPlace) {
    QImage a(200, 100, QImage::Format_RGB32);
    a.fill(Qt::white);
    QPainter(&a).fillRect(20, 20, 60, 40, QColor(200, 40, 40));
    QImage moved(300, 300, QImage::Format_RGB32);
    moved.fill(Qt::white);
    QPainter(&moved).fillRect(150, 100, 60, 40, QColor(200, 40, 40));
    QImage other = a.copy();
    QPainter(&other).fillRect(20, 20, 30, 40, QColor(40, 40, 200));
    EXPECT_EQ(distance(a, a), 0);
    EXPECT_LT(distance(moved, a), 0.001);
    EXPECT_GT(distance(other, a), 0.1);
    // Small line art drawn a fraction of a pixel apart, as two renderers place it (cut at whole
    // pixels, these two score 0.08), and a line more.
    const auto lineArt = [](QPointF offset, bool crossed) {
        QImage art(80, 60, QImage::Format_RGB32);
        art.fill(Qt::white);
        QPainter painter(&art);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(offset);
        painter.setPen(QPen(Qt::black, 1.5));
        painter.drawEllipse(QRectF(8, 6, 50, 40));
        if (crossed) painter.drawLine(QPointF(10, 50), QPointF(70, 12));
        return art;
    };
    EXPECT_LT(distance(lineArt({0.3, 0.6}, false), lineArt({0, 0}, false)), 0.02);
    EXPECT_GT(distance(lineArt({0.3, 0.6}, true), lineArt({0, 0}, false)), 0.05);
    QImage blank(10, 10, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(distance(blank, a), 1);
}

TEST_F(MetafileCorpus, EveryFileDrawsAsLibreOfficeDrawsIt) {
    const QDir root(QStringLiteral(MOFU_CORPUS_DIR "/metafiles"));
    ASSERT_TRUE(root.exists()) << root.path().toStdString();
    QStringList files;
    for (QDirIterator it(root.path(), {"*.wmf", "*.emf"}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        files << it.next();
    files.sort();
    ASSERT_FALSE(files.isEmpty());

    struct Tally {
        int files = 0, within = 0, refused = 0, unreferenced = 0;
    };
    std::map<QString, Tally> producers;
    std::printf("%-52s %8s %7s\n", "file", "score", "ms");
    for (const QString& path : files) {
        const QString name = root.relativeFilePath(path);
        Tally& tally = producers[name.section('/', 0, 0)];
        ++tally.files;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QElapsedTimer timer;
        timer.start();
        const DecodedPicture picture = decodePictureData(file.readAll());
        const qint64 ms = timer.elapsed();
        const QImage reference(path + ".png");
        if (reference.isNull()) {  // LibreOffice draws nothing of it: nothing to compare
            ++tally.unreferenced;
            std::printf("%-52s %8s %7lld\n", qPrintable(name), "no ref", ms);
            continue;
        }
        if (picture.error != 0 || picture.image.isNull()) {
            ++tally.refused;
            std::printf("%-52s %8s %7lld\n", qPrintable(name), "refused", ms);
            ADD_FAILURE() << name.toStdString() << " is refused (" << picture.error
                          << "), LibreOffice draws it";
            continue;
        }
        // MOFU_CORPUS_DUMP=<folder> keeps each picture drawn, to look at beside its reference.
        if (const QString dump = qEnvironmentVariable("MOFU_CORPUS_DUMP"); !dump.isEmpty()) {
            picture.image.save(dump + '/' + QString(name).replace('/', "--") + ".png");
        }
        const double score = distance(onWhite(picture.image), onWhite(reference));
        tally.within += score <= kThreshold;
        const auto own = ownBounds().find(name);
        const double bound = own == ownBounds().end() ? kThreshold : own->second.first;
        std::printf("%-52s %8.4f %7lld%s\n", qPrintable(name), score, ms,
                    own == ownBounds().end() ? "" : "  (own bound)");
        EXPECT_LE(score, bound) << name.toStdString()
                                << (own == ownBounds().end() ? "" : own->second.second);
    }
    int all = 0, within = 0;
    for (const auto& [producer, tally] : producers) {
        std::printf("%-16s %3d within of %3d (refused %d, without reference %d)\n",
                    qPrintable(producer), tally.within, tally.files - tally.unreferenced,
                    tally.refused, tally.unreferenced);
        all += tally.files - tally.unreferenced;
        within += tally.within;
    }
    std::printf("all              %3d within of %3d\n", within, all);
}

}  // namespace
