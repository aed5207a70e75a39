// Histograms and gray statistics of a 4000 x 3000 picture, of colour and
// binarized, and its changed pixels against a copy, each next to a plain
// memcpy of the same picture timed in the same iterations: per_memcpy is the
// counting's time over the copy's.
#include "MemcpyRatio.h"

#include "imaging/Counting.h"

namespace {

// The benchmark picture binarized: each pixel black or white, by its blue
// byte.
BenchPicture& TheBinarizedBenchPicture()
{
    static BenchPicture picture = [] {
        BenchPicture binarized;
        for (int y = 0; y < BenchPicture::Height; ++y) {
            std::uint8_t* pixel = binarized.Source.data() + y * BenchPicture::Stride;
            for (int x = 0; x < BenchPicture::Width; ++x, pixel += 3)
                pixel[0] = pixel[1] = pixel[2] = pixel[0] >= 128 ? 255 : 0;
        }
        return binarized;
    }();
    return picture;
}

template <typename Count>
void PerMemcpy(benchmark::State& state, Count count, BenchPicture& picture = TheBenchPicture())
{
    double copying = 0, counting = 0;
    for (auto _ : state) {
        const double start = BenchSeconds();
        const imaging::PixelRows rows = picture.CopyToWork();
        const double copied = BenchSeconds();
        count(rows);
        counting += BenchSeconds() - copied;
        copying += copied - start;
    }
    state.counters["per_memcpy"] = counting / copying;
}

void CountHistogramsAndStatistics(const imaging::ConstPixelRows& rows)
{
    const imaging::Histograms histograms = imaging::CountLevels(rows);
    benchmark::DoNotOptimize(imaging::StatisticsOf(histograms.Gray).DeviationHundredths());
}

void HistogramsAndStatistics(benchmark::State& state)
{
    PerMemcpy(state, CountHistogramsAndStatistics);
}

void HistogramsAndStatisticsOfABinarizedPicture(benchmark::State& state)
{
    PerMemcpy(state, CountHistogramsAndStatistics, TheBinarizedBenchPicture());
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
BENCHMARK(HistogramsAndStatisticsOfABinarizedPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(ChangedPixels)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
