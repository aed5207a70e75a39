#pragma once

#include "imaging/PixelRows.h"

#include <array>
#include <cstdint>

namespace imaging {

using LevelCounts = std::array<std::uint64_t, 256>;

// How many pixels of a picture have each level: of gray (Luma, as the
// operations compute it) and of each of red, green and blue.
struct Histograms {
    LevelCounts Gray{};
    LevelCounts Red{};
    LevelCounts Green{};
    LevelCounts Blue{};
};

// The histograms of every pixel of the picture, counted in bands on every
// core.
Histograms CountLevels(const ConstPixelRows& rows);

// Adds the counts of part, level by level, into whole.
void AddCounts(Histograms& whole, const Histograms& part);

// Minimum, maximum, mean and population standard deviation of the levels a
// histogram counts. Sums are exact: 64 bits hold them for any picture up to
// 2^30 pixels and more.
struct LevelStatistics {
    std::uint64_t Pixels = 0;
    int Min = 0;
    int Max = 0;
    std::uint64_t Sum = 0;
    std::uint64_t SumOfSquares = 0;

    // The mean and the standard deviation in hundredths, rounded half away
    // from zero, exactly (no floating point): 12741 for 127.41. 0 for no
    // pixels.
    std::int64_t MeanHundredths() const;
    std::int64_t DeviationHundredths() const;
};

LevelStatistics StatisticsOf(const LevelCounts& counts);

// The number of pixels whose three bytes are not all equal to those of the
// pixel at the same place of the other picture. Both pictures have the same
// size. Counted in bands on every core.
std::int64_t CountChangedPixels(const ConstPixelRows& before, const ConstPixelRows& after);

}  // namespace imaging
