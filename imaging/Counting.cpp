#include "imaging/Counting.h"

#include "imaging/Bands.h"
#include "imaging/Luma.h"
#include "imaging/Simd.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

namespace imaging {

namespace {

// A band's counts, kept in 32 bits and four times over, pixel i in copy
// i % 4: runs of equal levels, common in pictures (and all there is in a
// binarized one), then do not wait on one counter. Added into the whole picture's histograms
// before 32 bits could overflow.
//
// One unused cache line follows each channel's counts, so that the counters
// of one level in two channels never lie a multiple of 4096 bytes apart: the
// processor takes two such places for one until it has compared the whole
// addresses. Without the gaps, a binarized picture (few levels, each pixel's
// three bytes equal) counted markedly slower than a colour one.
struct BandCounts {
    static constexpr int Copies = 4;
    std::uint32_t Gray[Copies][256];
    std::uint32_t GapAfterGray[16];
    std::uint32_t Red[Copies][256];
    std::uint32_t GapAfterRed[16];
    std::uint32_t Green[Copies][256];
    std::uint32_t GapAfterGreen[16];
    std::uint32_t Blue[Copies][256];

    BandCounts() { Clear(); }
    void Clear() { std::memset(this, 0, sizeof *this); }

    void AddTo(Histograms& histograms) const
    {
        for (int level = 0; level < 256; ++level) {
            for (int copy = 0; copy < Copies; ++copy) {
                histograms.Gray[level] += Gray[copy][level];
                histograms.Red[level] += Red[copy][level];
                histograms.Green[level] += Green[copy][level];
                histograms.Blue[level] += Blue[copy][level];
            }
        }
    }
};

// Adds one pixel, in copy `copy` of the counts.
inline void CountPixel(BandCounts& counts, int copy, std::uint8_t gray, std::uint8_t red, std::uint8_t green,
                       std::uint8_t blue)
{
    ++counts.Gray[copy][gray];
    ++counts.Red[copy][red];
    ++counts.Green[copy][green];
    ++counts.Blue[copy][blue];
}

// Counts the rows' pixels, their channels in Order, into histograms. Whole
// runs of a row go through channel planes, where the gray levels vectorise;
// the rest one by one.
template <ChannelOrder Order>
BMPLAB_VECTORISED void CountBand(const ConstPixelRows& rows, Histograms& histograms)
{
    constexpr int Run = ChannelPlanes::Pixels;
    constexpr int Blue = BlueByte(Order), Red = RedByte(Order);
    // Pixels a copy of the band's counts may take before it is added up.
    constexpr std::int64_t CountLimit = std::int64_t{1} << 31;
    const int width = rows.Width, height = rows.Height;
    BandCounts counts;
    std::int64_t counted = 0;
    for (int y = 0; y < height; ++y) {
        if (counted + width > CountLimit) {
            counts.AddTo(histograms);
            counts.Clear();
            counted = 0;
        }
        counted += width;
        const std::uint8_t* const row = rows.ScanLine(y);
        const std::uint8_t* const end = row + 3 * std::int64_t{width};
        const std::uint8_t* p = row;
        for (; end - p >= 3 * Run; p += 3 * Run) {
            ChannelPlanes run;
            SplitChannels(p, run);
            const std::uint8_t* const blue = run.Plane<Blue>();
            const std::uint8_t* const red = run.Plane<Red>();
            std::uint8_t gray[Run];
            for (int i = 0; i < Run; ++i)
                gray[i] = static_cast<std::uint8_t>(Luma(blue[i], run.Green[i], red[i]));
            for (int i = 0; i < Run; i += BandCounts::Copies)
                for (int copy = 0; copy < BandCounts::Copies; ++copy)
                    CountPixel(counts, copy, gray[i + copy], red[i + copy], run.Green[i + copy], blue[i + copy]);
        }
        for (; p != end; p += 3)
            CountPixel(counts, 0, static_cast<std::uint8_t>(Luma(p[Blue], p[1], p[Red])), p[Red], p[1], p[Blue]);
    }
    counts.AddTo(histograms);
}

// The number of pixels of the rows that differ from the other rows' pixel at
// the same place. A row equal byte for byte is passed over at once; whole
// runs of the others go through channel planes, where the comparisons
// vectorise.
BMPLAB_VECTORISED std::int64_t CountChangedBand(const ConstPixelRows& before, const ConstPixelRows& after)
{
    constexpr int Run = ChannelPlanes::Pixels;
    const int width = before.Width, height = before.Height;
    std::int64_t changed = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* a = before.ScanLine(y);
        const std::uint8_t* b = after.ScanLine(y);
        if (std::memcmp(a, b, 3 * static_cast<std::size_t>(width)) == 0)
            continue;
        int x = 0;
        for (; width - x >= Run; x += Run, a += 3 * Run, b += 3 * Run) {
            ChannelPlanes runA, runB;
            SplitChannels(a, runA);
            SplitChannels(b, runB);
            int runChanged = 0;
            for (int i = 0; i < Run; ++i)
                runChanged += (runA.Blue[i] != runB.Blue[i]) | (runA.Green[i] != runB.Green[i]) |
                              (runA.Red[i] != runB.Red[i]);
            changed += runChanged;
        }
        for (; x < width; ++x, a += 3, b += 3)
            changed += (a[0] != b[0]) | (a[1] != b[1]) | (a[2] != b[2]);
    }
    return changed;
}

ConstPixelRows RowsBetween(const ConstPixelRows& rows, int first, int last)
{
    return {rows.ScanLine(first), rows.Stride, rows.Width, last - first, rows.Order};
}

// Exact rounding, half away from zero, of a non-negative quotient.
std::int64_t RoundedQuotient(unsigned __int128 dividend, unsigned __int128 divisor)
{
    return static_cast<std::int64_t>((2 * dividend + divisor) / (2 * divisor));
}

}  // namespace

Histograms CountLevels(const ConstPixelRows& rows)
{
    Histograms whole;
    std::mutex adding;
    RunBands(SplitIntoBands(rows.Height, rows.Width), [&](int first, int last) {
        Histograms band;
        const ConstPixelRows rowsOfBand = RowsBetween(rows, first, last);
        InOrder(rows.Order, [&](auto order) { CountBand<decltype(order)::value>(rowsOfBand, band); });
        const std::lock_guard lock(adding);
        AddCounts(whole, band);
    });
    return whole;
}

void AddCounts(Histograms& whole, const Histograms& part)
{
    for (int level = 0; level < 256; ++level) {
        whole.Gray[level] += part.Gray[level];
        whole.Red[level] += part.Red[level];
        whole.Green[level] += part.Green[level];
        whole.Blue[level] += part.Blue[level];
    }
}

LevelStatistics StatisticsOf(const LevelCounts& counts)
{
    LevelStatistics statistics;
    for (int level = 0; level < 256; ++level) {
        const std::uint64_t n = counts[level];
        if (n == 0)
            continue;
        if (statistics.Pixels == 0)
            statistics.Min = level;
        statistics.Max = level;
        statistics.Pixels += n;
        statistics.Sum += n * level;
        statistics.SumOfSquares += n * level * level;
    }
    return statistics;
}

std::int64_t LevelStatistics::MeanHundredths() const
{
    if (Pixels == 0)
        return 0;
    return RoundedQuotient(static_cast<unsigned __int128>(Sum) * 100, Pixels);
}

// The deviation is sqrt(N Q - S^2) / N for N pixels, sum S and sum of
// squares Q. Its hundredths rounded are the k with
//   (k - 1/2)^2 <= 10^4 (N Q - S^2) / N^2 < (k + 1/2)^2,
// that is (2k - 1)^2 N^2 <= 4 10^4 (N Q - S^2) < (2k + 1)^2 N^2, decided in
// 128-bit integers from an estimate in floating point.
std::int64_t LevelStatistics::DeviationHundredths() const
{
    if (Pixels == 0)
        return 0;
    using Wide = unsigned __int128;
    const Wide n = Pixels;
    const Wide spread = 40000 * (n * SumOfSquares - Wide{Sum} * Sum);
    const auto fits = [&](std::int64_t k) {
        const Wide upper = Wide(2 * k + 1) * Wide(2 * k + 1) * n * n;
        return spread < upper;
    };
    std::int64_t k = static_cast<std::int64_t>(std::sqrt(static_cast<long double>(spread)) /
                                               (2 * static_cast<long double>(Pixels)));
    while (k > 0 && !(Wide(2 * k - 1) * Wide(2 * k - 1) * n * n <= spread))
        --k;
    while (!fits(k))
        ++k;
    return k;
}

std::int64_t CountChangedPixels(const ConstPixelRows& before, const ConstPixelRows& after)
{
    std::atomic<std::int64_t> changed = 0;
    RunBands(SplitIntoBands(before.Height, before.Width), [&](int first, int last) {
        changed += CountChangedBand(RowsBetween(before, first, last), RowsBetween(after, first, last));
    });
    return changed;
}

}  // namespace imaging
