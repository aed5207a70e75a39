// Each point operation on a 4000 x 3000 picture, working copy included,
// next to a plain memcpy of the same picture. The counter per_memcpy is the
// time of copy and operation over the time of the copy alone, both taken in
// the same iterations. Times are the thread's processor time, so that other
// work on a busy machine does not land on either.
#include "BenchPicture.h"

#include "imaging/PointOperations.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

BenchPicture& Picture()
{
    static BenchPicture picture;
    return picture;
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void Memcpy(benchmark::State& state)
{
    for (auto _ : state) {
        Picture().CopyToWork();
        benchmark::DoNotOptimize(Picture().Work.data());
    }
}

template <typename Operation>
void Run(benchmark::State& state, Operation operation)
{
    double copying = 0, running = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        const imaging::PixelRows rows = Picture().CopyToWork();
        const double copied = ThreadSeconds();
        operation(rows);
        benchmark::DoNotOptimize(Picture().Work.data());
        copying += copied - start;
        running += ThreadSeconds() - start;
    }
    state.counters["per_memcpy"] = running / copying;
}

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Grayscale, imaging::Grayscale)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Binarize, [](const imaging::PixelRows& r) { imaging::Binarize(r, 125); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Brightness, [](const imaging::PixelRows& r) { imaging::Brightness(r, 100); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Negative, imaging::Negative)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
