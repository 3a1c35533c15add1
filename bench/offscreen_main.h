#pragma once
// The main() of the benchmarks that need widgets: an offscreen application, then the benchmarks.

#include <benchmark/benchmark.h>

#include <QApplication>

#define MOFU_OFFSCREEN_BENCHMARK_MAIN()          \
    int main(int argc, char** argv) {            \
        qputenv("QT_QPA_PLATFORM", "offscreen"); \
        QApplication app(argc, argv);            \
        benchmark::Initialize(&argc, argv);      \
        benchmark::RunSpecifiedBenchmarks();     \
        benchmark::Shutdown();                   \
        return 0;                                \
    }
