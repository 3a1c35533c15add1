// Decoding and showing a large photograph: our loader, and the whole click → picture, overview,
// labels and gauge path of the running program, against a bare libturbojpeg decode of the same
// bytes into a plain buffer, the least any JPEG viewer can do. Then the first look the view can
// paint of a progressive JPEG, a PNG and an interlaced PNG (a preview, or the rows a viewport
// shows) against the whole decode it waited for before; run with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=N for medians.

#include <benchmark/benchmark.h>

#include "offscreen_main.h"

#include <turbojpeg.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>

#include <QBuffer>
#include <QImageWriter>

#include "app_fixture.h"
#include "png_writer.h"
#include "viewer/decoder.h"
#include "viewer/row_decode.h"
#include "window/file_list.h"
#include "window/form1.h"

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// A 6000 × 4000 photograph-like JPEG (gradient plus noise, quality 90), made once.
struct Photo {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    QImage image;

    Photo() {
        image = QImage(kWidth, kHeight, QImage::Format_RGB32);
        QRandomGenerator noise(42);
        for (int y = 0; y < kHeight; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                const int n = int(noise.bounded(32)) - 16;
                line[x] = qRgb(qBound(0, x * 255 / kWidth + n, 255),
                               qBound(0, y * 255 / kHeight + n, 255),
                               qBound(0, (x + y) * 255 / (kWidth + kHeight) - n, 255));
            }
        }
        path = dir.filePath("photo.jpg");
        if (!image.save(path, "jpeg", 90)) std::abort();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) std::abort();
        bytes = file.readAll();
    }
};

const Photo& photo() {
    static const Photo instance;
    return instance;
}

void BM_TurboJpegBaseline(benchmark::State& state) {
    const QByteArray& jpeg = photo().bytes;
    const auto* source = reinterpret_cast<const unsigned char*>(jpeg.constData());
    tjhandle handle = tjInitDecompress();
    for (auto _ : state) {
        int width = 0;
        int height = 0;
        int subsampling = 0;
        int colorspace = 0;
        tjDecompressHeader3(handle, source, jpeg.size(), &width, &height, &subsampling,
                            &colorspace);
        const std::unique_ptr<unsigned char, decltype(&std::free)> pixels(
            static_cast<unsigned char*>(std::malloc(std::size_t(width) * height * 4)), &std::free);
        if (tjDecompress2(handle, source, jpeg.size(), pixels.get(), width, 0, height, TJPF_BGRX,
                          0) != 0) {
            state.SkipWithError("tjDecompress2 failed");
            break;
        }
        benchmark::DoNotOptimize(pixels.get());
    }
    tjDestroy(handle);
}
BENCHMARK(BM_TurboJpegBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodePicture(benchmark::State& state) {
    const QString& path = photo().path;
    for (auto _ : state) {
        const mofu::DecodedPicture picture = mofu::decodePicture(path);
        if (picture.error != 0 || picture.image.width() != kWidth) {
            state.SkipWithError("decodePicture failed");
            break;
        }
        benchmark::DoNotOptimize(picture.image.constBits());
    }
}
BENCHMARK(BM_DecodePicture)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on the photograph's entry in the running program, until the window has painted the
// picture, the overview, the labels and the gauge.
void BM_ShowPicture(benchmark::State& state) {
    mofu::AppFixture fixture;
    fixture.writeDefaultSettings();
    fixture.start(QFileInfo(photo().path).absolutePath());
    auto* list = fixture.find<mofu::FileList>("File1");
    mofu::Form1& window = fixture.form();
    for (auto _ : state) {
        list->setSelected(0, true);
        window.repaint();
        if (window.state().currentFile != QLatin1String("photo.jpg")) {
            state.SkipWithError("the photograph was not shown");
            break;
        }
    }
}
BENCHMARK(BM_ShowPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same photograph as a progressive JPEG, a PNG and an interlaced PNG, made once.
enum Kind { ProgressiveJpeg, Png, InterlacedPng };

const QString& sample(int kind) {
    static const std::array<QString, 3> paths = [] {
        const Photo& p = photo();
        std::array<QString, 3> made{p.dir.filePath("progressive.jpg"), p.dir.filePath("photo.png"),
                                    p.dir.filePath("interlaced.png")};
        QImageWriter jpeg(made[ProgressiveJpeg], "jpeg");
        jpeg.setQuality(90);
        jpeg.setProgressiveScanWrite(true);
        if (!jpeg.write(p.image) || !p.image.save(made[Png], "png")) std::abort();
        QFile interlaced(made[InterlacedPng]);
        if (!interlaced.open(QIODevice::WriteOnly) ||
            interlaced.write(mofu::pngBytesOf(p.image, true)) <= 0)
            std::abort();
        return made;
    }();
    return paths[std::size_t(kind)];
}

void kindArguments(benchmark::internal::Benchmark* b) {
    b->ArgName("kind")->Arg(ProgressiveJpeg)->Arg(Png)->Arg(InterlacedPng);
}

// What the view waited for before it could paint any of these: the whole decode.
void BM_WholeDecode(benchmark::State& state) {
    const QString& path = sample(int(state.range(0)));
    for (auto _ : state) {
        const mofu::DecodedPicture picture = mofu::decodePicture(path);
        if (picture.error != 0) {
            state.SkipWithError("decodePicture failed");
            break;
        }
        benchmark::DoNotOptimize(picture.image.constBits());
    }
}
BENCHMARK(BM_WholeDecode)->Apply(kindArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

// What it waits for now: the worker's first look, a preview or the rows of a 400-pixel
// viewport. The worker is stopped after each (not timed).
void BM_FirstLook(benchmark::State& state) {
    const QString& path = sample(int(state.range(0)));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto rows = std::make_unique<mofu::RowDecode>(path);
        if (!rows->waitFor(400)) {
            state.SkipWithError("no first look");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        rows.reset();
    }
}
BENCHMARK(BM_FirstLook)->Apply(kindArguments)->Unit(benchmark::kMillisecond)->UseManualTime();

// And the final picture by the same worker, its preview let go at once: what the first look
// costs the end.
void BM_FinalByRows(benchmark::State& state) {
    const QString& path = sample(int(state.range(0)));
    for (auto _ : state) {
        mofu::RowDecode rows(path);
        rows.waitFor(1);
        rows.allowOverwrite();
        if (!rows.waitFor(INT_MAX) || rows.result().error != 0) {
            state.SkipWithError("no final picture");
            break;
        }
    }
}
BENCHMARK(BM_FinalByRows)->Apply(kindArguments)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

MOFU_OFFSCREEN_BENCHMARK_MAIN()
