// The pixels of a picture read on a thread of its own: a reader gets the rows
// that have arrived at once, waits for the others, gets the last ones only
// once the decoding succeeded, and meets what ended it otherwise.
#include "pictures/ArrivingPixels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>

namespace {

// Tall enough that its first row and its last are made apart.
constexpr int Width = 4, Height = 4000;

// What a reader of the whole picture meets: "whole", or what it raised.
std::string Reading(PixelsInProgress& made)
{
    try {
        made.WaitFor({0, 0, Width, Height});
        return "whole";
    } catch (const ArrivingPixels::Abandoned&) {
        return "abandoned";
    } catch (const std::runtime_error& failure) {
        return failure.what();
    }
}

}  // namespace

TEST(ArrivingPixels, ReadersWaitForTheRowsTheyReadAndMeetHowTheDecodingEnded)
{
    const struct {
        const char* Name;
        void (*End)(ArrivingPixels& arriving);
        const char* Met;
    } cases[] = {
        {"succeeded", [](ArrivingPixels& a) { a.Succeeded(); }, "whole"},
        {"failed", [](ArrivingPixels& a) { a.Failed(std::make_exception_ptr(std::runtime_error("cut short"))); },
         "cut short"},
        {"abandoned", [](ArrivingPixels& a) { a.Abandon(); }, "abandoned"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ArrivingPixels arriving;
        EXPECT_FALSE(arriving.Started());
        const imaging::PixelRows rows = arriving.Start(Width, Height);
        ASSERT_TRUE(arriving.Started());
        EXPECT_EQ(rows.Row0, arriving.Pixels()->Rows().Row0);
        PixelsInProgress& made = *arriving.Made();

        // Every row final, as a decoder says before it has read the file's
        // end: the top row is read at once, the last are waited for.
        arriving.Arrived(Height);
        EXPECT_EQ(arriving.RowsArrived(), Height);
        made.WaitFor({0, 0, Width, 1});
        std::future<std::string> whole = std::async(std::launch::async, [&] { return Reading(made); });
        EXPECT_EQ(whole.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
        c.End(arriving);
        EXPECT_EQ(whole.get(), c.Met);
        // The rows that arrived stay readable whatever came after.
        made.WaitFor({0, 0, Width, 1});
    }
}

TEST(ArrivingPixels, AnAbandonedPictureStopsItsDecoderAtItsNextRows)
{
    ArrivingPixels arriving;
    arriving.Start(Width, Height);
    arriving.Arrived(16);
    arriving.Abandon();
    EXPECT_THROW(arriving.Arrived(32), ArrivingPixels::Abandoned);
    EXPECT_EQ(arriving.RowsArrived(), 16);
}

TEST(ArrivingPixels, APictureTurnedAfterDecodingIsNotHandedOutWhileItArrives)
{
    for (const int orientation : {1, 6}) {
        SCOPED_TRACE(orientation);
        ArrivingPixels arriving;
        arriving.Orientation(orientation);
        arriving.Start(Width, Height);
        EXPECT_EQ(arriving.Started(), orientation == 1);
    }
}
