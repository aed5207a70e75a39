// Each point operation on a 4000 x 3000 picture, working copy included,
// next to a plain memcpy of the same picture.
#include "BenchPicture.h"

#include "imaging/PointOperations.h"

#include <benchmark/benchmark.h>

namespace {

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
    for (auto _ : state) {
        operation(Picture().CopyToWork());
        benchmark::DoNotOptimize(Picture().Work.data());
    }
}

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Grayscale, imaging::Grayscale)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Binarize, [](const imaging::PixelRows& r) { imaging::Binarize(r, 125); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Brightness, [](const imaging::PixelRows& r) { imaging::Brightness(r, 100); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Negative, imaging::Negative)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
