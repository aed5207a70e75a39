/*
 * Checks the level counting, the gray statistics drawn from its histograms and the changed-pixel
 * count against plain pixel-by-pixel recomputation. Fixtures rebuilds a list of pictures for each
 * test: an empty picture, one pixel, a checkerboard, a half-white picture whose sums pass 32 bits,
 * and seeded noise. Each fixture's histograms and figures are compared with those counted one
 * pixel at a time through Luma. A table of hand-worked counts pins down the rounding of the mean
 * and deviation to hundredths. CountChangedPixels is checked on noise with a known set of edits.
 */
#include "imaging/Counting.h"

#include "imaging/Luma.h"
#include "tests/imaging/TestPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using imaging::CountLevels;
using imaging::Histograms;
using imaging::LevelStatistics;

namespace {

// The histograms counted one pixel at a time.
Histograms CountOneByOne(const TestPicture& picture)
{
    // Each pixel adds one to its own level in each channel and one to its Luma level in Gray; Bgr
    // bytes are read as blue, green, red in that order.
    Histograms counts;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const TestPicture::Bgr p = picture.At(x, y);
            ++counts.Blue[p[0]];
            ++counts.Green[p[1]];
            ++counts.Red[p[2]];
            ++counts.Gray[imaging::Luma(p[0], p[1], p[2])];
        }
    }
    return counts;
}

// Mean and deviation of the gray levels, from the levels themselves in long
// double, in hundredths.
struct GrayFigures {
    int Min = 0, Max = 0;
    long long Mean = 0, Deviation = 0;
};

GrayFigures FiguresOneByOne(const TestPicture& picture)
{
    std::vector<int> levels;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const TestPicture::Bgr p = picture.At(x, y);
            levels.push_back(imaging::Luma(p[0], p[1], p[2]));
        }
    GrayFigures figures;
    // An empty picture returns all zeros, which also keeps the divisions by levels.size() below
    // from dividing by zero.
    if (levels.empty())
        return figures;
    long double sum = 0;
    // Min starts at the top of the byte range so the first level lowers it, while Max starts at 0
    // so it rises.
    figures.Min = 255;
    for (int v : levels) {
        sum += v;
        figures.Min = std::min(figures.Min, v);
        figures.Max = std::max(figures.Max, v);
    }
    // The mean is found first, then the squared distances from it, and dividing by the count (not
    // count minus one) gives the population deviation.
    const long double mean = sum / levels.size();
    long double squares = 0;
    for (int v : levels)
        squares += (v - mean) * (v - mean);
    // std::llround rounds half away from zero, the rule the tested statistics must match: a mean
    // of 0.005 is 0.5 hundredths and becomes 1.
    figures.Mean = std::llround(mean * 100);
    figures.Deviation = std::llround(std::sqrt(squares / levels.size()) * 100);
    return figures;
}

// Alternates 0 and 255 by the parity of x + y, so neighbours in a row or a column always differ.
TestPicture Checkerboard(int width, int height)
{
    TestPicture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetGray(x, y, (x + y) % 2 ? 255 : 0);
    return picture;
}

TestPicture Noise(int width, int height, unsigned seed)
{
    TestPicture picture(width, height);
    // The fixed seed makes the noise the same on every run; the cast keeps the low byte of each
    // 32-bit draw.
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.Set(x, y,
                        {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                         static_cast<std::uint8_t>(random())});
    return picture;
}

// Half the pixels white, half black: the sum of squares of the gray levels
// (640 * 480 / 2 * 254^2) and the square of their sum both need more than 32
// bits.
TestPicture HalfWhite()
{
    // 153600 white pixels at gray level 254 give a sum of squares of 153600 * 64516 = 9909657600,
    // past 2^32 = 4294967296.
    TestPicture picture(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x)
            picture.SetGray(x, y, 255);
    return picture;
}

struct Fixture {
    std::string Name;
    TestPicture Picture;
};

std::vector<Fixture> Fixtures()
{
    std::vector<Fixture> fixtures;
    // The 0 x 0 picture expects all-zero figures: no pixels, Min and Max 0, and a mean and
    // deviation of 0.
    fixtures.push_back({"empty", TestPicture(0, 0)});
    fixtures.push_back({"one pixel", TestPicture(1, 1, {30, 200, 90})});
    fixtures.push_back({"checkerboard", Checkerboard(67, 5)});
    fixtures.push_back({"64-bit sums", HalfWhite()});
    // Wide enough for several bands, and rows whose end is no whole run.
    fixtures.push_back({"noise", Noise(701, 613, 7)});
    return fixtures;
}

}  // namespace

TEST(Counting, HistogramsMatchAPlainCount)
{
    for (Fixture& fixture : Fixtures()) {
        const Histograms counted = CountLevels(fixture.Picture.Rows());
        const Histograms expected = CountOneByOne(fixture.Picture);
        EXPECT_EQ(counted.Gray, expected.Gray) << fixture.Name;
        EXPECT_EQ(counted.Red, expected.Red) << fixture.Name;
        EXPECT_EQ(counted.Green, expected.Green) << fixture.Name;
        EXPECT_EQ(counted.Blue, expected.Blue) << fixture.Name;
        // Counting only reads the rows, so the bytes past each row's pixels must still be as
        // TestPicture left them.
        EXPECT_TRUE(fixture.Picture.PaddingIntact()) << fixture.Name;
    }
}

TEST(Counting, StatisticsMatchAPlainComputation)
{
    for (Fixture& fixture : Fixtures()) {
        // The statistics come from the gray histogram alone, yet must match figures formed from
        // the raw levels in long double.
        const LevelStatistics statistics = imaging::StatisticsOf(CountLevels(fixture.Picture.Rows()).Gray);
        const GrayFigures expected = FiguresOneByOne(fixture.Picture);
        // The width is widened before the multiply, so the pixel count is formed in 64 bits.
        EXPECT_EQ(statistics.Pixels, std::uint64_t(fixture.Picture.Width()) * fixture.Picture.Height())
            << fixture.Name;
        EXPECT_EQ(statistics.Min, expected.Min) << fixture.Name;
        EXPECT_EQ(statistics.Max, expected.Max) << fixture.Name;
        EXPECT_EQ(statistics.MeanHundredths(), expected.Mean) << fixture.Name;
        EXPECT_EQ(statistics.DeviationHundredths(), expected.Deviation) << fixture.Name;
    }
}

// Two decimals are rounded half away from zero, exactly, also where a
// fraction lies on a half.
TEST(Counting, MeanAndDeviationRoundHalfAwayFromZero)
{
    struct Case {
        std::vector<std::pair<int, std::uint64_t>> Levels;  // level, pixels
        std::int64_t Mean, Deviation;
    };
    // For {0, 199}, {1, 1} the mean is 1 / 200 = 0.005, which is 0.5 hundredths and rounds to 1,
    // and the deviation sqrt(0.005 - 0.000025) = 0.0705 gives 7.
    const Case cases[] = {
        {{{0, 1}, {1, 1}}, 50, 50},                   // 0.5, 0.5
        {{{0, 7}, {1, 1}}, 13, 33},                   // 0.125, sqrt(7) / 8 = 0.3307
        {{{0, 199}, {1, 1}}, 1, 7},                   // 0.005, 0.0705
        {{{0, 3}, {2, 1}}, 50, 87},                   // 0.5, sqrt(3) / 2 = 0.8660
        {{{254, 1}}, 25400, 0},                       // one pixel
        {{{0, 1}, {254, 1}}, 12700, 12700},           // a checkerboard
        {{{255, std::uint64_t{1} << 32}, {0, 1}}, 25500, 0},  // a vast picture, nearly all one level
    };
    // The last case holds 2^32 + 1 pixels: the mean 255 * 2^32 / (2^32 + 1) is 25499.999994
    // hundredths and rounds to 25500, while the deviation, about 0.0039, rounds to 0.
    for (const Case& c : cases) {
        // The braces zero-fill the counts, so every level a case does not list has no pixels.
        imaging::LevelCounts counts{};
        for (const auto& [level, pixels] : c.Levels)
            counts[level] = pixels;
        const LevelStatistics statistics = imaging::StatisticsOf(counts);
        EXPECT_EQ(statistics.MeanHundredths(), c.Mean) << c.Levels.size() << " levels from " << c.Levels[0].first;
        EXPECT_EQ(statistics.DeviationHundredths(), c.Deviation)
            << c.Levels.size() << " levels from " << c.Levels[0].first;
    }
}

TEST(Counting, ChangedPixelsAreThoseWithAnyByteDifferent)
{
    TestPicture before = Noise(701, 613, 3);
    TestPicture after = before;
    // An exact copy must count no changed pixels.
    EXPECT_EQ(imaging::CountChangedPixels(before.Rows(), after.Rows()), 0);

    // One byte of each channel in turn, on rows far apart, and one pixel with
    // all three changed.
    const int places[][3] = {{0, 0, 0}, {700, 0, 1}, {350, 300, 2}, {1, 612, 0}};
    // Adding 1 wraps 255 to 0, so the byte changes whatever its value; the four places are
    // distinct pixels, each counted once.
    for (const auto& [x, y, channel] : places) {
        TestPicture::Bgr p = after.At(x, y);
        p[channel] = static_cast<std::uint8_t>(p[channel] + 1);
        after.Set(x, y, p);
    }
    // Inverting every byte changes all three channels of (5, 5), a pixel not among the four
    // places, which still counts once, giving 5.
    const TestPicture::Bgr p = after.At(5, 5);
    after.Set(5, 5, {static_cast<std::uint8_t>(~p[0]), static_cast<std::uint8_t>(~p[1]),
                     static_cast<std::uint8_t>(~p[2])});
    EXPECT_EQ(imaging::CountChangedPixels(before.Rows(), after.Rows()), 5);

    TestPicture empty(0, 0);
    EXPECT_EQ(imaging::CountChangedPixels(empty.Rows(), empty.Rows()), 0);
}
