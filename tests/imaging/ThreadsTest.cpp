#include "imaging/Threads.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ThreadCountFrom, TakesAWholeNumberFromOneUpElseTheCores)
{
    struct Case {
        const char* setting;
        int cores;
        int expected;
    };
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
        std::thread([&] { other = imaging::ThreadCount(); }).join();
        EXPECT_EQ(other, all);

        imaging::SetThreadLimitForThisThread(all + 5);
        EXPECT_EQ(imaging::ThreadCount(), all);
        imaging::SetThreadLimitForThisThread(0);
        EXPECT_EQ(imaging::ThreadCount(), 1);
        imaging::SetThreadLimitForThisThread(-3);
        EXPECT_EQ(imaging::ThreadCount(), 1);
    });
}

}  // namespace
