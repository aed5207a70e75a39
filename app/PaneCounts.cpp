/*
 * Counts the levels of both panes and the pixels that differ between them, a band of rows at a
 * time, so that a count no longer wanted can stop between bands. ForEachPart cuts the rows into
 * bands and asks superseded before each one. LevelsOf adds up the histograms of the bands.
 * CountPanes clears what it is about to count before it starts, so a raise leaves those counts
 * out.
 */
#include "app/PaneCounts.h"

#include <algorithm>

namespace {

// About so many pixels are counted between two questions whether the count
// is still wanted.
constexpr std::int64_t PixelsPerPart = std::int64_t{1} << 22;

// Runs count over the picture's rows, part after part (first, last).
void ForEachPart(const TBitmap& picture, const std::function<bool()>& superseded,
                 const std::function<void(int first, int last)>& count)
{
    // Rows per band come from the pixel budget over the width: a width of 1000 gives 4194 rows,
    // and a width above the budget gives 1 row. A width of 0 is treated as 1 to avoid dividing by
    // zero.
    const int rows = static_cast<int>(std::max<std::int64_t>(1, PixelsPerPart / std::max(picture.Width(), 1)));
    for (int first = 0; first < picture.Height(); first += rows) {
        if (superseded())
            throw CountSuperseded();
        count(first, std::min(first + rows, picture.Height()));
    }
}

std::optional<imaging::Histograms> LevelsOf(const TBitmap& picture, const std::function<bool()>& superseded)
{
    if (picture.Empty())
        return std::nullopt;
    imaging::Histograms whole;
    ForEachPart(picture, superseded, [&](int first, int last) {
        imaging::AddCounts(whole, imaging::CountLevels(picture.SourceRows(first, last)));
    });
    return whole;
}

}  // namespace

void CountPanes(const TBitmap& source, const TBitmap& result, bool countSource, bool countResult,
                PaneCounts& counts, const std::function<bool()>& superseded)
{
    counts.SourceSize = QSize(source.Width(), source.Height());
    counts.ResultSize = QSize(result.Width(), result.Height());
    if (countSource)
        counts.Source.reset();
    if (countResult)
        counts.Result.reset();
    // The changed count is always cleared, because it depends on both panes even when only one is
    // recounted.
    counts.Changed.reset();
    if (countSource)
        counts.Source = LevelsOf(source, superseded);
    if (countResult)
        counts.Result = LevelsOf(result, superseded);
    // Pixels are compared only when both histograms exist, either new or kept, and the sizes
    // match.
    if (!counts.Source || !counts.Result || source.Width() != result.Width() || source.Height() != result.Height())
        return;
    std::int64_t changed = 0;
    ForEachPart(source, superseded, [&](int first, int last) {
        changed += imaging::CountChangedPixels(source.SourceRows(first, last), result.SourceRows(first, last));
    });
    counts.Changed = changed;
}
