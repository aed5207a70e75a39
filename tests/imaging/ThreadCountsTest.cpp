// Every operation gives the same bytes on any number of threads, on pictures
// large enough to be split into bands, of sizes that split unevenly.
#include "imaging/Bands.h"
#include "imaging/ContrastStretch.h"
#include "imaging/CopyRows.h"
#include "imaging/Filters3x3.h"
#include "imaging/PointOperations.h"
#include "imaging/Rotation.h"
#include "imaging/Threads.h"

#include "TestPicture.h"
#include "ThreadLimit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Operation = std::function<void(const imaging::PixelRows&)>;

// The name appears only in failure messages.
struct NamedOperation {
    const char* name;
    Operation run;
};

// Every entry changes the picture in place; the lambdas fix the parameter of operations that take
// one.
const NamedOperation kOperations[] = {
    {"grayscale", imaging::Grayscale},
    {"binarize", [](const imaging::PixelRows& r) { imaging::Binarize(r, 125); }},
    {"brighter", [](const imaging::PixelRows& r) { imaging::Brightness(r, 70); }},
    {"darker", [](const imaging::PixelRows& r) { imaging::Brightness(r, -70); }},
    {"negative", imaging::Negative},
    {"mean", imaging::MeanFilter},
    {"median", imaging::MedianFilter},
    {"edges", imaging::EdgeFilter},
    {"dilation", imaging::DilationFilter},
    {"erosion", imaging::ErosionFilter},
    {"colour contrast", imaging::ColourContrast},
    {"gray contrast", imaging::GrayContrast},
};

// The suite runs with BMPLAB_THREADS=8; 1 is the reference.
const int kThreadCounts[] = {2, 3, 5, 8};

struct Size {
    int width, height;
};

// 1 x N and N x 1, heights that 2, 3, 5 and 8 do not divide, and bands of one
// or two rows.
const Size kSizes[] = {{1, 1050011}, {1050011, 1}, {1021, 1031}, {131075, 9}, {262147, 3}};

// A limit set through WithThreadLimit can only lower the count, so the runs on 8 threads need the
// process-wide count to already be 8.
TEST(ThreadCounts, EveryOperationGivesTheSameBytesOnAnyNumberOfThreads)
{
    ASSERT_EQ(imaging::ThreadCount(), 8) << "run with BMPLAB_THREADS=8";
    for (const Size size : kSizes) {
        const TestPicture original = NoisyPicture(size.width, size.height, 17);
        for (const NamedOperation& operation : kOperations) {
            // Each operation starts from a copy of the same original, so an earlier operation
            // cannot change what a later one sees.
            TestPicture reference = original;
            // One thread gives the reference: no band split at all.
            WithThreadLimit(1, [&] { operation.run(reference.Rows()); });
            for (int threads : kThreadCounts) {
                TestPicture picture = original;
                WithThreadLimit(threads, [&] { operation.run(picture.Rows()); });
                // Bytes includes the padding of every row, so a band that writes into padding or
                // over a neighbour's row fails too.
                EXPECT_TRUE(picture.Bytes() == reference.Bytes())
                    << operation.name << " on " << size.width << " x " << size.height << ", " << threads
                    << " threads";
            }
        }
    }
}

TEST(ThreadCounts, CopyRowsCopiesEveryByteOnAnyNumberOfThreads)
{
    for (const Size size : kSizes) {
        TestPicture source = NoisyPicture(size.width, size.height, 5);
        for (int threads : kThreadCounts) {
            // The copy starts as {1, 2, 3} everywhere, so any pixel the bands skip differs from
            // the noisy source.
            TestPicture copy(size.width, size.height, {1, 2, 3});
            WithThreadLimit(threads, [&] { imaging::CopyRows(source.Rows(), copy.Rows()); });
            EXPECT_TRUE(copy.Bytes() == source.Bytes()) << size.width << " x " << size.height << ", " << threads;
        }
    }
}

// Refuses every second thread start.
std::thread RefuseEverySecondStart(std::function<void()> work)
{
    // The counter lives across every call in the run, so whichever starts land on an even count
    // fail, whatever thread count asked for them.
    static int starts = 0;
    if (++starts % 2 == 0)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(work));
}

TEST(ThreadCounts, ThreadsThatCannotStartLeaveTheBytesAsTheyAre)
{
    // The starter that was in place is kept and put back at the end, so later tests start threads
    // normally.
    const imaging::ThreadStarter standard = imaging::ReplaceThreadStarter(RefuseEverySecondStart);
    const TestPicture original = NoisyPicture(1021, 1031, 23);
    for (const NamedOperation& operation : kOperations) {
        TestPicture reference = original;
        WithThreadLimit(1, [&] { operation.run(reference.Rows()); });
        TestPicture picture = original;
        // With every second start refused, 8 requested threads must still give the bytes of one
        // thread, so work for threads that never started must still be done.
        WithThreadLimit(8, [&] { operation.run(picture.Rows()); });
        EXPECT_TRUE(picture.Bytes() == reference.Bytes()) << operation.name;
    }
    imaging::ReplaceThreadStarter(standard);
}

// A destination of the planned size, not white beforehand, filled from
// source.
std::vector<std::uint8_t> Turned(TestPicture& source, int angle)
{
    const imaging::Rotation r = imaging::PlanRotation(angle, source.Width(), source.Height());
    // One padding byte per row, and every byte starts as 7 rather than white, so a pixel the fill
    // skips or a write into padding changes the comparison.
    const std::ptrdiff_t stride = 3 * static_cast<std::ptrdiff_t>(r.Width) + 1;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stride) * r.Height, 7);
    imaging::FillRotation(r, source.Rows(), {bytes.data(), stride, r.Width, r.Height});
    return bytes;
}

// The cases cover a diagonal, the right angles, an uneven angle, and pictures of one column or one
// row.
TEST(ThreadCounts, RotationGivesTheSameBytesOnAnyNumberOfThreads)
{
    ASSERT_EQ(imaging::ThreadCount(), 8) << "run with BMPLAB_THREADS=8";
    struct Case {
        Size size;
        int angle;
    };
    const Case cases[] = {
        {{1021, 1031}, 45}, {{1021, 1031}, 90}, {{1021, 1031}, 180}, {{1021, 1031}, 333},
        {{1, 1050011}, 90}, {{1050011, 1}, 270}, {{1050011, 1}, 0},
    };
    for (const Case& c : cases) {
        TestPicture source = NoisyPicture(c.size.width, c.size.height, 29);
        std::vector<std::uint8_t> reference;
        // The single-thread result is the reference for every other thread count of the same case.
        WithThreadLimit(1, [&] { reference = Turned(source, c.angle); });
        for (int threads : kThreadCounts) {
            std::vector<std::uint8_t> turned;
            WithThreadLimit(threads, [&] { turned = Turned(source, c.angle); });
            EXPECT_TRUE(turned == reference)
                << c.size.width << " x " << c.size.height << " at " << c.angle << ", " << threads << " threads";
        }
    }
}

}  // namespace
