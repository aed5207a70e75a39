#pragma once

// Times an operation on the working copy of the benchmark picture next to the
// copy alone. The counter per_memcpy is the time of copy and operation over
// the time of the copy, both taken in the same iterations as the process's
// processor time (the benchmark runs on one thread), so that other work on a
// busy machine lands on neither.
#include "BenchPicture.h"

#include <benchmark/benchmark.h>

#include <ctime>

inline BenchPicture& TheBenchPicture()
{
    static BenchPicture picture;
    return picture;
}

inline double ProcessorSeconds()
{
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

inline void Memcpy(benchmark::State& state)
{
    for (auto _ : state) {
        TheBenchPicture().CopyToWork();
        benchmark::DoNotOptimize(TheBenchPicture().Work.data());
    }
}

template <typename Operation>
void RunOnWorkingCopy(benchmark::State& state, Operation operation)
{
    double copying = 0, running = 0;
    for (auto _ : state) {
        const double start = ProcessorSeconds();
        const imaging::PixelRows rows = TheBenchPicture().CopyToWork();
        const double copied = ProcessorSeconds();
        operation(rows);
        benchmark::DoNotOptimize(TheBenchPicture().Work.data());
        copying += copied - start;
        running += ProcessorSeconds() - start;
    }
    state.counters["per_memcpy"] = running / copying;
}
