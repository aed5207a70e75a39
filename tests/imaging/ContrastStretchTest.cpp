#include "imaging/ContrastStretch.h"

#include "TestPicture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace {

using Bgr = TestPicture::Bgr;

Bgr Gray(int v)
{
    const auto b = static_cast<std::uint8_t>(v);
    return {b, b, b};
}

// A one-row picture of the given pixels.
TestPicture RowOf(const std::vector<Bgr>& pixels)
{
    TestPicture picture(static_cast<int>(pixels.size()), 1);
    for (std::size_t x = 0; x < pixels.size(); ++x)
        picture.Set(static_cast<int>(x), 0, pixels[x]);
    return picture;
}

std::vector<Bgr> PixelsOf(const TestPicture& picture)
{
    std::vector<Bgr> pixels;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            pixels.push_back(picture.At(x, y));
    return pixels;
}

std::vector<Bgr> AfterColourContrast(const std::vector<Bgr>& pixels)
{
    TestPicture picture = RowOf(pixels);
    imaging::ColourContrast(picture.Rows());
    EXPECT_TRUE(picture.PaddingIntact());
    return PixelsOf(picture);
}

std::vector<Bgr> AfterGrayContrast(const std::vector<Bgr>& pixels)
{
    TestPicture picture = RowOf(pixels);
    imaging::GrayContrast(picture.Rows());
    EXPECT_TRUE(picture.PaddingIntact());
    return PixelsOf(picture);
}

struct StretchCase {
    int t, m, expected;
};

TEST(StretchValue, TwiceTheDistanceFromTheMeanClampedBothWays)
{
    const StretchCase cases[] = {
        {0, 100, 0},     {22, 100, 0},    {50, 100, 0},    {51, 100, 2},
        {99, 100, 98},   {100, 100, 100}, {101, 100, 102}, {150, 100, 200},
        {177, 100, 254}, {178, 100, 255}, {255, 100, 255},
        {0, 0, 0},       {128, 0, 255},   {127, 0, 254},
        {255, 255, 255}, {128, 255, 1},   {127, 255, 0},
    };
    for (const StretchCase& c : cases)
        EXPECT_EQ(imaging::StretchValue(c.t, c.m), c.expected) << "t " << c.t << " m " << c.m;
}

// Each channel is stretched about its own mean: blue 10, 30, 50, 70 (mean
// 40), green three 10s and a 250 (mean 70), red 100, 140 twice (mean 120).
TEST(ColourContrast, StretchesEachChannelAboutItsOwnMean)
{
    const std::vector<Bgr> out = AfterColourContrast({
        {10, 10, 100},
        {30, 10, 140},
        {50, 10, 100},
        {70, 250, 140},
    });
    const std::vector<Bgr> expected = {
        {0, 0, 80},
        {20, 0, 160},
        {60, 0, 80},
        {100, 255, 160},
    };
    EXPECT_EQ(out, expected);
}

TEST(ColourContrast, MeanDropsItsFraction)
{
    // 0, 0, 1 has mean 0; 1, 1, 2 has mean 1; 0, 255, 255 has mean 170.
    const std::vector<Bgr> out = AfterColourContrast({{0, 1, 0}, {0, 1, 255}, {1, 2, 255}});
    const std::vector<Bgr> expected = {{0, 1, 0}, {0, 1, 255}, {2, 3, 255}};
    EXPECT_EQ(out, expected);
}

TEST(ColourContrast, UniformPictureIsUnchanged)
{
    for (const Bgr colour : {Bgr{12, 200, 77}, Bgr{0, 0, 0}, Bgr{255, 255, 255}, Bgr{1, 254, 128}}) {
        TestPicture picture(7, 5, colour);
        imaging::ColourContrast(picture.Rows());
        EXPECT_EQ(PixelsOf(picture), std::vector<Bgr>(35, colour));
        EXPECT_TRUE(picture.PaddingIntact());
    }
}

TEST(ColourContrast, OnePixelIsUnchanged)
{
    EXPECT_EQ(AfterColourContrast({{3, 141, 250}}), (std::vector<Bgr>{{3, 141, 250}}));
}

TEST(ColourContrast, BlackAndWhiteIsUnchanged)
{
    const std::vector<Bgr> blackAndWhite = {Gray(0), Gray(255), Gray(255), Gray(0)};
    EXPECT_EQ(AfterColourContrast(blackAndWhite), blackAndWhite);
}

// Rows 37 pixels wide go through in two blocks of 16 pixels and a rest of 5:
// every byte must follow StretchValue about its channel's mean, for dark,
// middle and bright pictures (both clamps acting).
TEST(ColourContrast, EveryByteFollowsStretchValueAboutItsChannelMean)
{
    const auto middle = [](int x, int y, int c) { return (x * 29 + y * 71 + c * 113) % 256; };
    const std::function<int(int, int, int)> fills[] = {
        middle,
        [&](int x, int y, int c) { return middle(x, y, c) / 3; },
        [&](int x, int y, int c) { return 255 - middle(x, y, c) / 3; },
    };
    for (const auto& fill : fills) {
        TestPicture picture(37, 3);
        std::array<std::uint64_t, 3> sums{};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 37; ++x) {
                Bgr pixel;
                for (int c = 0; c < 3; ++c) {
                    pixel[c] = static_cast<std::uint8_t>(fill(x, y, c));
                    sums[c] += pixel[c];
                }
                picture.Set(x, y, pixel);
            }
        const TestPicture before = picture;
        imaging::ColourContrast(picture.Rows());
        EXPECT_TRUE(picture.PaddingIntact());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 37; ++x)
                for (int c = 0; c < 3; ++c) {
                    const int mean = static_cast<int>(sums[c] / (37 * 3));
                    ASSERT_EQ(picture.At(x, y)[c], imaging::StretchValue(before.At(x, y)[c], mean))
                        << "pixel " << x << "," << y << " channel " << c << " mean " << mean;
                }
    }
}

// More pixels than a 32-bit sum of white bytes can hold: all white but one
// blue of 128 gives a blue mean of 254, and that one blue becomes 2.
TEST(ColourContrast, MeansOfAPictureBeyond32BitSums)
{
    TestPicture picture(4200, 4020, Gray(255));
    picture.Set(1234, 2345, {128, 255, 255});
    imaging::ColourContrast(picture.Rows());
    EXPECT_EQ(picture.At(1234, 2345), (Bgr{2, 255, 255}));
    EXPECT_EQ(picture.At(0, 0), Gray(255));
    EXPECT_EQ(picture.At(4199, 4019), Gray(255));
}

TEST(GrayContrast, GrayPictureLosesOneLevel)
{
    for (int v : {0, 1, 2, 128, 254, 255}) {
        TestPicture picture(3, 2, Gray(v));
        imaging::GrayContrast(picture.Rows());
        EXPECT_EQ(PixelsOf(picture), std::vector<Bgr>(6, Gray(v == 0 ? 0 : v - 1))) << "level " << v;
    }
}

// Pure red and pure blue in equal numbers: gray levels 76 and 29, mean 52.
// Twenty pairs also go through the rows in blocks of 16 pixels.
TEST(GrayContrast, StretchesTheGrayLevelsAboutTheirMean)
{
    for (int pairs : {1, 20}) {
        std::vector<Bgr> redAndBlue, expected;
        for (int i = 0; i < pairs; ++i) {
            redAndBlue.insert(redAndBlue.end(), {{0, 0, 255}, {255, 0, 0}});
            expected.insert(expected.end(), {Gray(100), Gray(6)});
        }
        EXPECT_EQ(AfterGrayContrast(redAndBlue), expected) << pairs << " pairs";
    }
}

// Gray levels 0 and 254, mean 127: black stays black, 254 becomes 255.
TEST(GrayContrast, BlackAndWhiteIsUnchanged)
{
    const std::vector<Bgr> blackAndWhite = {Gray(255), Gray(0), Gray(0), Gray(255)};
    EXPECT_EQ(AfterGrayContrast(blackAndWhite), blackAndWhite);
}

TEST(GrayContrast, OnePixelBecomesItsGrayLevel)
{
    // Luma of red 100, green 150, blue 200 is 140.
    EXPECT_EQ(AfterGrayContrast({{200, 150, 100}}), (std::vector<Bgr>{Gray(140)}));
}

TEST(ContrastStretch, EmptyPictureIsLeftAlone)
{
    imaging::PixelRows none;
    imaging::ColourContrast(none);
    imaging::GrayContrast(none);
}

}  // namespace
