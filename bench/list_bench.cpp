// Filling the file list for a folder of 20,000 files, against a bare directory read with the
// same pattern matching; and select all on that list.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include "offscreen_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include "app_fixture.h"
#include "nav/navigator.h"
#include "window/context.h"
#include "window/file_list.h"
#include "window/pattern.h"

namespace {

constexpr int kFiles = 20000;
const QString kPattern = QStringLiteral(
    "*.BMP;*.RLE;*.GIF;*.XBM;*.JPE;*.JPG;*.JPEG;*.JFIF;*.EMF;*.WMF;*.XIF;*.ICO;*.CUR;*.ANI");

// 20,000 empty files: pictures of several types and some files the pattern leaves out.
struct BigFolder {
    QTemporaryDir dir;
    BigFolder() {
        const char* types[] = {".jpg", ".JPG", ".bmp", ".png", ".gif", ".txt", ".jpeg", ".ico"};
        for (int i = 0; i < kFiles; ++i) {
            QFile file(
                dir.path() +
                QStringLiteral("/picture%1%2").arg(i, 5, 10, QLatin1Char('0')).arg(types[i % 8]));
            file.open(QIODevice::WriteOnly);
        }
    }
};

BigFolder& folder() {
    static BigFolder big;
    return big;
}

void BM_BareDirectoryRead(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(folder().dir.path());
    const mofu::PatternMatcher matcher(kPattern);
    for (auto _ : state) {
        std::vector<QString> names;
        DIR* dir = ::opendir(path.constData());
        while (dirent* entry = ::readdir(dir)) {
            if (entry->d_type != DT_REG) continue;
            const QString name = QFile::decodeName(entry->d_name);
            if (matcher.matches(name)) names.push_back(name);
        }
        ::closedir(dir);
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_BareDirectoryRead)->Unit(benchmark::kMillisecond);

void BM_FileListFill(benchmark::State& state) {
    mofu::FileList list;
    list.setPattern(kPattern);
    list.resize(151, 400);
    list.show();
    for (auto _ : state) {
        list.setFolder(QDir::tempPath());
        list.setFolder(folder().dir.path());
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["entries"] = list.count();
}
BENCHMARK(BM_FileListFill)->Unit(benchmark::kMillisecond);

// Select all in the running program: one selection update for the whole list.
void BM_SelectAll(benchmark::State& state) {
    mofu::AppFixture fixture;
    fixture.writeDefaultSettings();
    fixture.start(folder().dir.path());
    mofu::Navigator& navigator = fixture.app().navigator();
    for (auto _ : state)
        navigator.selectWalk(mofu::Navigator::Walk::All);
    state.counters["entries"] = fixture.find<mofu::FileList>("File1")->count();
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

}  // namespace

MOFU_OFFSCREEN_BENCHMARK_MAIN()
