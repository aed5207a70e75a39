#include "imaging/Bands.h"

#include "imaging/Threads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>

namespace imaging {

namespace {

// Below this many pixels a thread's share costs about as much as starting it.
constexpr std::int64_t MinimumThreadPixels = std::int64_t{1} << 17;

// Bands for each thread: enough that when one thread falls behind (the
// machine is busy, it started late) the others take over its bands.
constexpr int BandsPerThread = 4;

}  // namespace

Bands SplitIntoBands(int rows, int width)
{
    rows = std::max(rows, 0);
    const std::int64_t pixels = std::int64_t{rows} * std::max(width, 1);
    const std::int64_t threads = std::min<std::int64_t>({ThreadCount(), pixels / MinimumThreadPixels, rows});
    if (threads <= 1)
        return {rows, 1, 1};
    return {rows, static_cast<int>(std::min<std::int64_t>(threads * BandsPerThread, rows)), static_cast<int>(threads)};
}

void RunBands(const Bands& bands, const std::function<void(int first, int last)>& work)
{
    if (bands.Rows <= 0)
        return;
    if (bands.Count <= 1) {
        work(0, bands.Rows);
        return;
    }

    std::atomic<int> nextBand = 0;
    std::vector<std::exception_ptr> failures(bands.Count);
    const auto runBands = [&] {
        for (int i = nextBand++; i < bands.Count; i = nextBand++) {
            try {
                work(bands.First(i), bands.First(i + 1));
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };

    RunOnThreads(bands.Threads, runBands);
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

}  // namespace imaging
