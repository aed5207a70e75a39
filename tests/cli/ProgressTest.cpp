// The batch's progress text, on its own.
#include "cli/Progress.h"

#include <gtest/gtest.h>

namespace {

TEST(Progress, TextGivesDoneElapsedAndRemaining)
{
    using std::chrono::milliseconds;
    struct ProgressCase {
        int done, failed, total;
        milliseconds elapsed;
        const char* text;
    };
    // Remaining is the elapsed time per finished item times the items left, cut to whole seconds.
    // For example, 1 of 4 done in 2.5 s leaves 7.5 s, shown 0:07, and 1 of 100 in 3723 s leaves
    // 368577 s, shown 102:22:57, so hours run past 24. With none done it is '?', and a failed
    // count of 0 is left out.
    const ProgressCase cases[] = {
        {0, 0, 4, milliseconds(0), "0/4 done, 0:00 elapsed, ? remaining"},
        {1, 0, 4, milliseconds(2500), "1/4 done, 0:02 elapsed, 0:07 remaining"},
        {3, 0, 4, milliseconds(90000), "3/4 done, 1:30 elapsed, 0:30 remaining"},
        {4, 0, 4, milliseconds(61000), "4/4 done, 1:01 elapsed, 0:00 remaining"},
        {1, 0, 100, milliseconds(3723000), "1/100 done, 1:02:03 elapsed, 102:22:57 remaining"},
        {3, 2, 4, milliseconds(90000), "3/4 done, 2 failed, 1:30 elapsed, 0:30 remaining"},
    };
    for (const ProgressCase& c : cases)
        EXPECT_EQ(ProgressText(c.done, c.failed, c.total, c.elapsed), c.text);
}

}  // namespace
