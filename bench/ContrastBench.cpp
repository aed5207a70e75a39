// Both contrast stretches on a 4000 x 3000 picture, working copy included,
// next to a plain memcpy of the same picture. The counter per_memcpy is the
// time of copy and operation over the time of the copy alone, both taken in
// the same iterations so that a busy machine slows both alike.
#include "BenchPicture.h"

#include "imaging/ContrastStretch.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

BenchPicture& Picture()
{
    static BenchPicture picture;
    return picture;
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
    Clock::duration copying{}, running{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const imaging::PixelRows rows = Picture().CopyToWork();
        const Clock::time_point copied = Clock::now();
        operation(rows);
        benchmark::DoNotOptimize(Picture().Work.data());
        copying += copied - start;
        running += Clock::now() - start;
    }
    state.counters["per_memcpy"] = std::chrono::duration<double>(running) / std::chrono::duration<double>(copying);
}

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, ColourContrast, imaging::ColourContrast)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, GrayContrast, imaging::GrayContrast)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
