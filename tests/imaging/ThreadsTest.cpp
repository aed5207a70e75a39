/*
 * Tests the thread controls of the imaging code: how a count setting is read, a limit that lowers
 * the count for the setting thread alone, how RunOnThreads behaves when starts are refused or work
 * throws, and idle-time scheduling that carries over to threads the caller starts. Tests that
 * replace the thread starter keep the starter it returns and put it back at their end.
 */
#include "imaging/Threads.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace {

TEST(ThreadCountFrom, TakesAWholeNumberFromOneUpElseTheCores)
{
    struct Case {
        const char* setting;
        int cores;
        int expected;
    };
    // Only plain decimal digits worth at least 1 are taken, leading zeros included ("007" gives
    // 7); signs, spaces, fractions, other characters and values too large to hold fall back to the
    // core count, and 0 cores gives 1.
    const Case cases[] = {
        {nullptr, 4, 4},  {"1", 4, 1},    {"3", 4, 3},     {"16", 4, 16},   {"007", 4, 7},
        {"", 4, 4},       {"0", 4, 4},    {"-2", 4, 4},    {"+2", 4, 4},    {" 2", 4, 4},
        {"2 ", 4, 4},     {"2x", 4, 4},   {"two", 4, 4},   {"1.5", 4, 4},   {"99999999999", 4, 4},
        {nullptr, 0, 1},  {"abc", 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(imaging::ThreadCountFrom(c.setting, c.cores), c.expected)
            << (c.setting ? c.setting : "(not set)") << " with " << c.cores << " cores";
}

// Each case on a thread of its own, so that a limit set by one case never
// reaches another.
template <typename Body>
void OnFreshThread(Body body)
{
    std::thread(body).join();
}

TEST(ThreadLimit, LowersTheCountOfTheThreadThatSetsItOnly)
{
    OnFreshThread([] {
        const int all = imaging::ThreadCount();
        ASSERT_GE(all, 1);

        imaging::SetThreadLimitForThisThread(1);
        EXPECT_EQ(imaging::ThreadCount(), 1);
        int other = 0;
        // A second thread reads the full count, so the limit reaches only the thread that set it.
        std::thread([&] { other = imaging::ThreadCount(); }).join();
        EXPECT_EQ(other, all);

        // A limit above the count leaves the full count; 0 and negative limits give 1.
        imaging::SetThreadLimitForThisThread(all + 5);
        EXPECT_EQ(imaging::ThreadCount(), all);
        imaging::SetThreadLimitForThisThread(0);
        EXPECT_EQ(imaging::ThreadCount(), 1);
        imaging::SetThreadLimitForThisThread(-3);
        EXPECT_EQ(imaging::ThreadCount(), 1);
    });
}

// How many more threads StartingAtMost starts; every later start is refused.
std::atomic<int> startable = 0;

std::thread StartingAtMost(std::function<void()> work)
{
    // The old value is compared before the decrement: with startable at 2, two starts succeed and
    // the third throws.
    if (startable-- <= 0)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(work));
}

// A starter that starts nothing, without throwing.
std::thread StartingNone(std::function<void()>)
{
    return std::thread();
}

TEST(RunOnThreads, AThreadThatCannotStartMeansFewerThreadsNeverAHang)
{
    struct WorkerCase {
        int count, startable, expected;
    };
    // The expected runs are the starts allowed plus one, capped at count: the caller runs the work
    // itself. For {4, 2, 3}, two started threads and the caller make 3; a count of 0 still runs
    // once.
    const WorkerCase cases[] = {{1, 0, 1}, {4, 0, 1}, {4, 2, 3}, {4, 3, 4}, {4, 10, 4}, {0, 10, 1}};
    const imaging::ThreadStarter standard = imaging::ReplaceThreadStarter(StartingAtMost);
    for (const WorkerCase& c : cases) {
        startable = c.startable;
        std::atomic<int> runs = 0;
        imaging::RunOnThreads(c.count, [&] { ++runs; });
        EXPECT_EQ(runs, c.expected) << c.count << " threads, " << c.startable << " startable";
    }
    imaging::ReplaceThreadStarter(StartingNone);
    std::atomic<int> runs = 0;
    // The starter returns an empty thread without throwing; one run means RunOnThreads neither
    // counts it as a worker nor hangs waiting on it.
    imaging::RunOnThreads(4, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    imaging::ReplaceThreadStarter(standard);
}

TEST(RunOnThreads, AFailureIsThrownAfterEveryRunHasEnded)
{
    std::atomic<int> runs = 0;
    std::atomic<int> ended = 0;
    const auto work = [&] {
        // Only the first run throws; the other three increment ended.
        if (runs++ == 0)
            throw std::runtime_error("first run");
        ++ended;
    };
    // ended is already 3 when the throw arrives, so RunOnThreads waits for every run before
    // passing the failure on.
    EXPECT_THROW(imaging::RunOnThreads(4, work), std::runtime_error);
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(ended, 3);
}

// A display's counting thread gives way to every other thread, and so do the
// threads it starts for its bands.
TEST(RunThisThreadInIdleTimeOnly, HoldsForTheThreadAndThoseItStarts)
{
    const auto givesWay = [] {
        // A thread gives way when its policy is SCHED_IDLE or its nice value is 10 or more; gettid
        // makes the priority check per thread.
        return sched_getscheduler(0) == SCHED_IDLE || getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())) >= 10;
    };
    bool counting = false, itsBand = false;
    std::thread([&] {
        imaging::RunThisThreadInIdleTimeOnly();
        counting = givesWay();
        std::thread([&] { itsBand = givesWay(); }).join();
    }).join();
    EXPECT_TRUE(counting);
    EXPECT_TRUE(itsBand);
    // The test's own thread must be unchanged.
    EXPECT_FALSE(givesWay()) << "the calling thread alone gives way, not the process";
}

}  // namespace
