// Both contrast stretches on a 4000 x 3000 picture, working copy included,
// next to a plain memcpy of the same picture.
#include "MemcpyRatio.h"

#include "imaging/ContrastStretch.h"

namespace {

void Run(benchmark::State& state, void (*operation)(const imaging::PixelRows&))
{
    RunOnWorkingCopy(state, operation);
}

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, ColourContrast, imaging::ColourContrast)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Run, GrayContrast, imaging::GrayContrast)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
