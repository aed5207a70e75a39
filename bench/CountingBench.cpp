// Histograms and gray statistics of a 4000 x 3000 picture, and its changed
// pixels against a copy, each next to a plain memcpy of the same picture
// timed in the same iterations: per_memcpy is the counting's time over the
// copy's.
#include "MemcpyRatio.h"

#include "imaging/Counting.h"

namespace {

template <typename Count>
void PerMemcpy(benchmark::State& state, Count count)
{
    double copying = 0, counting = 0;
    for (auto _ : state) {
        const double start = BenchSeconds();
        const imaging::PixelRows rows = TheBenchPicture().CopyToWork();
        const double copied = BenchSeconds();
        count(rows);
        counting += BenchSeconds() - copied;
        copying += copied - start;
    }
    state.counters["per_memcpy"] = counting / copying;
}

void HistogramsAndStatistics(benchmark::State& state)
{
    PerMemcpy(state, [](const imaging::ConstPixelRows& rows) {
        const imaging::Histograms histograms = imaging::CountLevels(rows);
        benchmark::DoNotOptimize(imaging::StatisticsOf(histograms.Gray).DeviationHundredths());
    });
}

void ChangedPixels(benchmark::State& state)
{
    const BenchPicture& picture = TheBenchPicture();
    const imaging::ConstPixelRows source{picture.Source.data(), BenchPicture::Stride, BenchPicture::Width,
                                         BenchPicture::Height};
    PerMemcpy(state, [&](const imaging::ConstPixelRows& rows) {
        benchmark::DoNotOptimize(imaging::CountChangedPixels(source, rows));
    });
}

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(HistogramsAndStatistics)->Unit(benchmark::kMillisecond);
BENCHMARK(ChangedPixels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
