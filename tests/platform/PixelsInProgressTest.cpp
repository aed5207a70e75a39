#include "pictures/PixelsInProgress.h"

#include "imaging/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int Width = 1500, Height = 700;

// How often each pixel was made.
struct Counts {
    std::vector<std::atomic<int>> Of = std::vector<std::atomic<int>>(Width * Height);

    void Add(const PixelsInProgress::Part& part)
    {
        for (int y = part.Top; y < part.Bottom; ++y)
            for (int x = part.Left; x < part.Right; ++x)
                ++Of[y * Width + x];
    }
    int Made() const
    {
        int made = 0;
        for (const std::atomic<int>& count : Of)
            made += count > 0;
        return made;
    }
    bool EachOnce() const
    {
        for (const std::atomic<int>& count : Of)
            if (count != 1)
                return false;
        return true;
    }
};

// Holds whoever comes until it is opened.
class Gate {
public:
    void Pass()
    {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    void WaitForSomeone()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_ > 0; });
    }
    void Open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
};

}  // namespace

// Readers of any part, with the background at work, find their pixels
// made; in the end every pixel was made exactly once.
TEST(PixelsInProgressTest, EveryPixelIsMadeOnceWhoeverNeedsItFirst)
{
    Counts counts;
    auto pixels = std::make_shared<PixelsInProgress>(Width, Height,
                                                     [&](const PixelsInProgress::Part& part) { counts.Add(part); });
    PixelsInProgress::MakeInBackground(pixels, {600, 300, 900, 500});
    for (const PixelsInProgress::Part part : {PixelsInProgress::Part{0, 0, 1, 1}, {1499, 699, 1500, 700},
                                              {-50, 650, 2000, 900}, {513, 129, 514, 130}}) {
        pixels->WaitFor(part);
        for (int y = std::max(part.Top, 0); y < std::min(part.Bottom, Height); ++y)
            for (int x = std::max(part.Left, 0); x < std::min(part.Right, Width); ++x)
                ASSERT_GT(counts.Of[y * Width + x], 0) << x << ", " << y;
    }
    pixels->WaitFor({0, 0, Width, Height});
    EXPECT_TRUE(counts.EachOnce());
}

// A part whose making fails raises the failure to its reader, and is made
// by the next reader that needs it.
TEST(PixelsInProgressTest, APartThatFailsIsMadeAgainByTheNextReader)
{
    Counts counts;
    bool failed = false;
    PixelsInProgress pixels(Width, Height, [&](const PixelsInProgress::Part& part) {
        if (!failed && part.Top == 0 && part.Left == 0) {
            failed = true;
            throw std::runtime_error("no memory");
        }
        counts.Add(part);
    });
    EXPECT_THROW(pixels.WaitFor({0, 0, 10, 10}), std::runtime_error);
    EXPECT_EQ(counts.Of[0], 0);
    pixels.WaitFor({0, 0, Width, Height});
    EXPECT_TRUE(counts.EachOnce());
}

// Once stopped, the background makes no more of a picture than the parts it
// had begun; the next picture's are made.
TEST(PixelsInProgressTest, AStoppedPictureIsLeftAsItIs)
{
    Counts older;
    Gate gate;
    auto stopped = std::make_shared<PixelsInProgress>(Width, Height, [&](const PixelsInProgress::Part& part) {
        gate.Pass();
        older.Add(part);
    });
    PixelsInProgress::MakeInBackground(stopped, {0, 0, 1, 1});
    gate.WaitForSomeone();
    stopped->Stop();
    stopped.reset();

    // The background takes the next picture once it has left the older one.
    std::mutex mutex;
    std::condition_variable changed;
    bool newerBegun = false;
    const std::thread::id here = std::this_thread::get_id();
    auto newer = std::make_shared<PixelsInProgress>(Width, Height, [&](const PixelsInProgress::Part&) {
        if (std::this_thread::get_id() == here)
            return;
        std::lock_guard lock(mutex);
        newerBegun = true;
        changed.notify_all();
    });
    PixelsInProgress::MakeInBackground(newer, {0, 0, Width, Height});
    gate.Open();
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return newerBegun; });
    }
    // At most a tile for each of the background's threads.
    EXPECT_LE(older.Made(), imaging::ThreadCount() * 512 * 128);
    EXPECT_GT(older.Made(), 0);
    newer->WaitFor({0, 0, Width, Height});
}

// A picture still shown when a newer one begins is no longer made in the
// background, and its readers make what it lacks.
TEST(PixelsInProgressTest, APictureStillShownWhenANewerBeginsIsMadeByItsReaders)
{
    Counts counts;
    Gate gate;
    auto shown = std::make_shared<PixelsInProgress>(Width, Height, [&](const PixelsInProgress::Part& part) {
        gate.Pass();
        counts.Add(part);
    });
    PixelsInProgress::MakeInBackground(shown, {0, 0, 1, 1});
    gate.WaitForSomeone();
    std::thread newer([] { PixelsInProgress::LetEveryPictureGo(); });
    while (!shown->Stopped())
        std::this_thread::yield();
    gate.Open();
    newer.join();
    shown->WaitFor({0, 0, Width, Height});
    EXPECT_TRUE(counts.EachOnce());
}

// Without a background thread, readers make every pixel. In a process of its
// own, whose background has never started.
TEST(PixelsInProgressTest, WithoutABackgroundThreadReadersMakeEveryPixel)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            imaging::ReplaceThreadStarter([](std::function<void()>) -> std::thread {
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            });
            Counts alone;
            auto pixels = std::make_shared<PixelsInProgress>(
                Width, Height, [&](const PixelsInProgress::Part& part) { alone.Add(part); });
            PixelsInProgress::MakeInBackground(pixels, {0, 0, Width, Height});
            const bool nothingMadeYet = alone.Made() == 0;
            pixels->WaitFor({0, 0, Width, Height});
            std::exit(nothingMadeYet && alone.EachOnce() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
