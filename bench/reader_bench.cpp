// What the reader helper costs a picture: a WebP and a TIFF decoded from their files through the
// helper (as the program reads them), against the same readers run in this process (as the
// program read them before the helper). Sizes: a small web picture and a 12 MP photograph.

#include <benchmark/benchmark.h>

#include "offscreen_main.h"

#include <QFile>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdlib>

#include "reader_host/reader_host.h"
#include "viewer/colour_profile.h"
#include "viewer/decode_formats.h"
#include "viewer/decoder.h"

namespace {

// A photograph-like picture (gradient plus noise) of `width` × `height` in `format`, made once
// for each argument pair.
struct Sample {
    QTemporaryDir dir;
    QString path;
    QSize size;

    Sample(const char* format, int width, int height) : size(width, height) {
        QImage image(width, height, QImage::Format_RGB32);
        QRandomGenerator noise(7);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int n = int(noise.bounded(24)) - 12;
                line[x] =
                    qRgb(qBound(0, x * 255 / width + n, 255), qBound(0, y * 255 / height + n, 255),
                         qBound(0, (x + y) * 255 / (width + height) - n, 255));
            }
        }
        path = dir.filePath(QStringLiteral("sample.") + QString::fromLatin1(format));
        QImageWriter writer(path, format);
        if (QByteArray(format) == "tiff") writer.setCompression(1);  // LZW, as cameras write
        if (!writer.write(image)) std::abort();
    }
};

const Sample& sample(const char* format, int width) {
    static const Sample webpTiny("webp", 16, 16), webpSmall("webp", 1280, 853),
        webpLarge("webp", 4000, 3000), tiffTiny("tiff", 16, 16), tiffSmall("tiff", 1280, 853),
        tiffLarge("tiff", 4000, 3000);
    const bool webp = QByteArray(format) == "webp";
    if (width == 16) return webp ? webpTiny : tiffTiny;
    if (width == 1280) return webp ? webpSmall : tiffSmall;
    return webp ? webpLarge : tiffLarge;
}

// The CPU time the helper has used, in ms (user and system, from /proc).
double helperCpuMs() {
    const pid_t pid = mofu::reader_host::ReaderHost::shared().helperPid();
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid == 0 || !stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1000.0 /
           double(::sysconf(_SC_CLK_TCK));
}

// The helper's resident memory, in MB (what it keeps between pictures: its heap and buffers).
double helperResidentMb() {
    const pid_t pid = mofu::reader_host::ReaderHost::shared().helperPid();
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid == 0 || !status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

const char* formatOf(const benchmark::State& state) {
    return state.range(0) == 0 ? "webp" : "tiff";
}

// Through the helper, started ahead as the program starts it.
void BM_Sandboxed(benchmark::State& state) {
    const Sample& s = sample(formatOf(state), int(state.range(1)));
    mofu::reader_host::ReaderHost::shared().startAhead();
    if (mofu::decodePicture(s.path).error != 0) state.SkipWithError("no helper");
    const double cpuBefore = helperCpuMs();
    for (auto _ : state) {
        const mofu::DecodedPicture picture = mofu::decodePicture(s.path);
        if (picture.error != 0 || picture.image.size() != s.size) {
            state.SkipWithError("decodePicture failed");
            break;
        }
        benchmark::DoNotOptimize(picture.image.constBits());
    }
    state.counters["helper_cpu_ms"] =
        benchmark::Counter(helperCpuMs() - cpuBefore, benchmark::Counter::kAvgIterations);
    state.counters["helper_rss_mb"] = helperResidentMb();
    state.SetLabel(formatOf(state));
}

// The same readers in this process: the file read whole, then the same dispatch.
void BM_InProcess(benchmark::State& state) {
    const Sample& s = sample(formatOf(state), int(state.range(1)));
    mofu::decode::setAllocationLimit();
    for (auto _ : state) {
        QFile file(s.path);
        if (!file.open(QIODevice::ReadOnly)) std::abort();
        mofu::DecodedPicture picture = mofu::decode::decodeByContent(file.readAll());
        mofu::decode::convertToSrgb(picture.image);
        if (picture.error != 0 || picture.image.size() != s.size) {
            state.SkipWithError("decodeByContent failed");
            break;
        }
        benchmark::DoNotOptimize(picture.image.constBits());
    }
    state.SetLabel(formatOf(state));
}

void arguments(benchmark::internal::Benchmark* b) {
    for (const int format : {0, 1})
        for (const int width : {16, 1280, 4000})
            b->Args({format, width});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_InProcess)->Apply(arguments);
BENCHMARK(BM_Sandboxed)->Apply(arguments);

}  // namespace

MOFU_OFFSCREEN_BENCHMARK_MAIN()
