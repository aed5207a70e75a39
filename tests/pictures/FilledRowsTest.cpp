/*
 * WaitFor is true for rows already marked and false once another thread abandons short of them;
 * rows built filled report all filled.
 */
#include "pictures/FilledRows.h"

#include <gtest/gtest.h>

#include <thread>

TEST(FilledRows, AWriterWaitsForTheRowsItNeedsAndLearnsOfAnAbandonedFilling)
{
    FilledRows rows(4, false);
    rows.MarkFilled(0, 2);
    EXPECT_TRUE(rows.WaitFor(0, 2));
    std::thread filler([&] {
        rows.MarkFilled(2, 3);
        rows.Abandon();
    });
    EXPECT_FALSE(rows.WaitFor(2, 4));
    filler.join();
    EXPECT_TRUE(FilledRows(3, true).WaitFor(0, 3));
}
