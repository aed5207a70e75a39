// The batch's threads and its progress text, on their own.
#include "cli/Progress.h"
#include "cli/Workers.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A starter that starts the first `allowed` threads and no more.
ThreadStarter StartingAtMost(int allowed)
{
    // The count is captured by value and lowered on each call, and mutable lets the lambda change
    // its own copy. So the first `allowed` calls get a thread and every later call gets an empty
    // optional.
    return [allowed](std::function<void()> work) mutable -> std::optional<std::thread> {
        if (allowed-- <= 0)
            return std::nullopt;
        return StartThread(std::move(work));
    };
}

TEST(Workers, AThreadThatCannotStartMeansFewerThreadsNeverAHang)
{
    struct WorkerCase {
        int count, startable, expected;
    };
    // Each case is threads asked, starts allowed and runs expected. The runs are one more than the
    // starts, held between 1 and the count: 4 asked with 2 startable gives 3 runs, and 0 asked
    // still gives 1.
    const WorkerCase cases[] = {{1, 0, 1}, {4, 0, 1}, {4, 2, 3}, {4, 3, 4}, {4, 10, 4}, {0, 10, 1}};
    for (const WorkerCase& c : cases) {
        // Atomic, since the work may run on several threads at once.
        std::atomic<int> runs = 0;
        RunOnThreads(c.count, [&] { ++runs; }, StartingAtMost(c.startable));
        EXPECT_EQ(runs, c.expected) << c.count << " threads, " << c.startable << " startable";
    }
}

// The same timing rule without a failed count: 3 of 4 done in 90 s takes 30 s each, so one item
// left means 0:30 remaining.
TEST(Progress, TextGivesDoneElapsedAndRemaining)
{
    using std::chrono::milliseconds;
    struct ProgressCase {
        int done, total;
        milliseconds elapsed;
        const char* text;
    };
    const ProgressCase cases[] = {
        {0, 4, milliseconds(0), "0/4 done, 0:00 elapsed, ? remaining"},
        {1, 4, milliseconds(2500), "1/4 done, 0:02 elapsed, 0:07 remaining"},
        {3, 4, milliseconds(90000), "3/4 done, 1:30 elapsed, 0:30 remaining"},
        {4, 4, milliseconds(61000), "4/4 done, 1:01 elapsed, 0:00 remaining"},
        {1, 100, milliseconds(3723000), "1/100 done, 1:02:03 elapsed, 102:22:57 remaining"},
    };
    for (const ProgressCase& c : cases)
        EXPECT_EQ(ProgressText(c.done, c.total, c.elapsed).toStdString(), c.text);
}

}  // namespace
