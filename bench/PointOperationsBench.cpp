// Each point operation on a 4000 x 3000 picture, working copy included,
// next to a plain memcpy of the same picture.
#include "MemcpyRatio.h"

#include "imaging/PointOperations.h"

namespace {

void Run(benchmark::State& state, void (*operation)(const imaging::PixelRows&))
{
    RunOnWorkingCopy(state, operation);
}

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Grayscale, imaging::Grayscale)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Binarize, [](const imaging::PixelRows& r) { imaging::Binarize(r, 125); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Brightness, [](const imaging::PixelRows& r) { imaging::Brightness(r, 100); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, Negative, imaging::Negative)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
