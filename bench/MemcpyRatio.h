#pragma once

// Times an operation on the working copy of the benchmark picture next to the
// copy alone. The counter per_memcpy is the time of copy and operation over
// the time of the copy, both taken in the same iterations by the clock of the
// run (BenchThreads.h), so that other work on a busy machine lands on both
// alike.
#include "BenchPicture.h"
#include "BenchThreads.h"

#include <benchmark/benchmark.h>

#ifdef BMPLAB_WITH_OPENCV
#include <opencv2/core.hpp>
#endif

inline BenchPicture& TheBenchPicture()
{
    static BenchPicture picture;
    return picture;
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
        const double start = BenchSeconds();
        const imaging::PixelRows rows = TheBenchPicture().CopyToWork();
        const double copied = BenchSeconds();
        operation(rows);
        benchmark::DoNotOptimize(TheBenchPicture().Work.data());
        copying += copied - start;
        running += BenchSeconds() - start;
    }
    state.counters["per_memcpy"] = running / copying;
}

// One of our operations on the working copy.
inline void Run(benchmark::State& state, void (*operation)(const imaging::PixelRows&))
{
    RunOnWorkingCopy(state, operation);
}

#ifdef BMPLAB_WITH_OPENCV
// The rows as an OpenCV matrix over the same bytes.
inline cv::Mat AsMat(const imaging::PixelRows& rows)
{
    return cv::Mat(rows.Height, rows.Width, CV_8UC3, rows.Row0, static_cast<std::size_t>(rows.Stride));
}

// The same work done by OpenCV on the working copy.
inline void OpenCV(benchmark::State& state, void (*operation)(cv::Mat&))
{
    RunOnWorkingCopy(state, [operation](const imaging::PixelRows& r) {
        cv::Mat picture = AsMat(r);
        operation(picture);
    });
}
#endif
