#pragma once

#include "imaging/Counting.h"
#include "platform/TBitmap.h"

#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>

// What the histogram window shows of both panes: the size and the
// histograms of each and, when both hold pictures of one size, the number
// of pixels that differ.
struct PaneCounts {
    QSize SourceSize, ResultSize;
    std::optional<imaging::Histograms> Source;
    std::optional<imaging::Histograms> Result;
    std::optional<std::int64_t> Changed;
};

// Raised by CountPanes once its count is no longer wanted.
struct CountSuperseded {};

// Counts the levels of source when countSource and of result when
// countResult, into counts (which keeps the other pane's), then the changed
// pixels. Pixels are waited for and counted a part of rows at a time, and
// superseded() is asked before each part: true raises CountSuperseded, so
// that a count of pictures no longer shown stops soon and lets them go. What
// making or counting the pixels raises is raised; the counts not done are
// then left out.
void CountPanes(const TBitmap& source, const TBitmap& result, bool countSource, bool countResult,
                PaneCounts& counts, const std::function<bool()>& superseded);
