#include "imaging/Bands.h"

#include "imaging/Threads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>

namespace imaging {

namespace {

// Below this many pixels a band costs about as much as starting its thread.
constexpr std::int64_t MinimumBandPixels = std::int64_t{1} << 17;

std::thread StartStandardThread(std::function<void()> work)
{
    return std::thread(std::move(work));
}

std::atomic<ThreadStarter> startThread{StartStandardThread};

}  // namespace

ThreadStarter ReplaceThreadStarter(ThreadStarter starter)
{
    return startThread.exchange(starter);
}

Bands SplitIntoBands(int rows, int width)
{
    rows = std::max(rows, 0);
    const std::int64_t pixels = std::int64_t{rows} * std::max(width, 1);
    const std::int64_t count = std::min<std::int64_t>({ThreadCount(), pixels / MinimumBandPixels, rows});
    return {rows, static_cast<int>(std::max<std::int64_t>(count, 1))};
}

void RunBands(const Bands& bands, const std::function<void(int first, int last)>& work)
{
    if (bands.Rows <= 0)
        return;
    if (bands.Count <= 1) {
        work(0, bands.Rows);
        return;
    }

    std::vector<std::exception_ptr> failures(bands.Count);
    const auto run = [&](int i) {
        try {
            work(bands.First(i), bands.First(i + 1));
        } catch (...) {
            failures[i] = std::current_exception();
        }
    };

    std::vector<std::thread> threads;
    std::vector<int> notStarted;
    threads.reserve(bands.Count - 1);
    notStarted.reserve(bands.Count - 1);
    const ThreadStarter start = startThread.load();
    for (int i = 1; i < bands.Count; ++i) {
        std::thread thread;
        try {
            thread = start([&run, i] { run(i); });
        } catch (...) {
        }
        if (thread.joinable())
            threads.push_back(std::move(thread));
        else
            notStarted.push_back(i);
    }
    run(0);
    for (int i : notStarted)
        run(i);
    for (std::thread& thread : threads)
        thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

}  // namespace imaging
