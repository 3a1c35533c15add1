// Each WMF and EMF of a folder (MOFU_METAFILE_DIR, default the committed corpus) decoded from its
// file as the program reads it, through the reader helper started ahead ("<file>"), and by the
// same reader in this process ("inprocess/<file>"), which leaves out what the helper's passing of
// the bytes and pixels costs. bench/libwmf.sh sets these figures beside libwmf's.

#include <benchmark/benchmark.h>

#include "offscreen_main.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include "reader_host/reader_host.h"
#include "viewer/decode_formats.h"
#include "viewer/decoder.h"

namespace {

void report(benchmark::State& state, const mofu::DecodedPicture& picture) {
    state.counters["width"] = picture.image.width();
    state.counters["height"] = picture.image.height();
    benchmark::DoNotOptimize(picture.image.constBits());
}

void throughHelper(benchmark::State& state, const QString& path) {
    mofu::reader_host::ReaderHost::shared().startAhead();
    for (auto _ : state) {
        const mofu::DecodedPicture picture = mofu::decodePicture(path);
        if (picture.error != 0 || picture.image.isNull()) {
            state.SkipWithError("refused");
            break;
        }
        report(state, picture);
    }
}

void inProcess(benchmark::State& state, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("unreadable");
        return;
    }
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        const mofu::DecodedPicture picture = mofu::decode::decodeByContent(bytes);
        if (picture.error != 0 || picture.image.isNull()) {
            state.SkipWithError("refused");
            break;
        }
        report(state, picture);
    }
}

// Two benchmarks a file, named by its path below the folder.
void registerFiles() {
    const QString root =
        QDir(qEnvironmentVariable("MOFU_METAFILE_DIR", "tests/corpus/metafiles")).absolutePath();
    QStringList files;
    for (QDirIterator it(root, {"*.wmf", "*.emf"}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        files << it.next();
    files.sort();
    for (const QString& path : files) {
        const std::string name = QDir(root).relativeFilePath(path).toStdString();
        benchmark::RegisterBenchmark(name.c_str(), throughHelper, path)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("inprocess/" + name).c_str(), inProcess, path)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

const bool registered = (registerFiles(), true);

}  // namespace

MOFU_OFFSCREEN_BENCHMARK_MAIN()
