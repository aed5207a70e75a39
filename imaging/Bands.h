#pragma once

#include "imaging/PixelRows.h"

#include <cstdint>
#include <functional>

namespace imaging {

// A picture's rows split into Count bands of consecutive rows, for Threads
// threads to share: band i holds rows First(i) to First(i + 1) - 1. Bands
// differ in height by one row at most.
struct Bands {
    int Rows = 0;
    int Count = 1;
    int Threads = 1;
    int First(int band) const { return static_cast<int>(std::int64_t{Rows} * band / Count); }
};

// As many threads as an operation called from here may use (ThreadCount),
// as long as each has enough pixels (rows × width) to gain from it, and a few
// bands for each thread; one band on one thread for a small picture.
Bands SplitIntoBands(int rows, int width);

// Runs work(first, last) for each band (rows first to last - 1), on the
// calling thread and Threads - 1 threads started for the purpose (see
// RunOnThreads): each takes
// the next band that no one has taken until none is left, so a thread that
// starts late, or cannot start at all, leaves its share to the others. When
// every band has ended, the first exception that a band threw is thrown again.
void RunBands(const Bands& bands, const std::function<void(int first, int last)>& work);

// Told, from the thread that fills them, of rows first to last - 1 of a
// picture being made.
using RowsCallback = std::function<void(int first, int last)>;

// What a fill tells of each band of rows it makes: Begun before it writes
// any of them, Filled once they are final. Either may be empty.
struct FillSteps {
    RowsCallback Begun;
    RowsCallback Filled;
};

// Rows first to last - 1 of a picture, as a picture of their own.
inline PixelRows RowsBetween(const PixelRows& rows, int first, int last)
{
    return {rows.ScanLine(first), rows.Stride, rows.Width, last - first, rows.Order};
}

// Runs operation on the picture's bands, each given as a picture of its own.
template <typename Operation>
void ForEachBand(const PixelRows& rows, Operation operation)
{
    RunBands(SplitIntoBands(rows.Height, rows.Width),
             [&](int first, int last) { operation(RowsBetween(rows, first, last)); });
}

}  // namespace imaging
