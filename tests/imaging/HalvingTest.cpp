/*
 * Checks HalvePicture against a reference that averages each 2 x 2 source block, using only the
 * block's pixels that lie inside an odd side. Random pictures of several sizes are halved into
 * pictures sized by HalvedSide, and a checkerboard confirms the rounding.
 */
#include "imaging/Halving.h"

#include "tests/imaging/TestPicture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The average of the pixels of block (x, y), channel c, rounded half up.
int BlockAverage(const TestPicture& source, int x, int y, int c)
{
    int sum = 0, pixels = 0;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            if (2 * x + dx < source.Width() && 2 * y + dy < source.Height()) {
                sum += source.At(2 * x + dx, 2 * y + dy)[c];
                ++pixels;
            }
    // This is sum / pixels rounded half up: a block of 0, 255, 0, 255 gives 1024 / 8 = 128, and a
    // lone edge pixel v gives (2v + 1) / 2 = v.
    return (2 * sum + pixels) / (2 * pixels);
}

}  // namespace

TEST(Halving, EachPixelIsTheAverageOfItsBlock)
{
    std::mt19937 random(11);
    // Even and odd sides, one pixel, and a picture of several bands.
    const int sizes[][2] = {{1, 1}, {2, 2}, {3, 1}, {1, 5}, {7, 6}, {6, 7}, {801, 703}};
    for (const auto& [width, height] : sizes) {
        TestPicture source(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                source.Set(x, y, {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                                  static_cast<std::uint8_t>(random())});
        TestPicture half(imaging::HalvedSide(width), imaging::HalvedSide(height));
        imaging::HalvePicture(source.Rows(), half.Rows());
        for (int y = 0; y < half.Height(); ++y)
            for (int x = 0; x < half.Width(); ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(half.At(x, y)[c], BlockAverage(source, x, y, c))
                        << width << " x " << height << " at " << x << ", " << y;
        // Halving may write only each row's pixels, so the destination's padding must stay intact.
        EXPECT_TRUE(half.PaddingIntact());
    }
}

TEST(Halving, ACheckerboardOfSinglePixelsBecomesGray)
{
    TestPicture board(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            board.SetGray(x, y, (x + y) % 2 ? 255 : 0);
    TestPicture half(32, 16);
    // Each 2 x 2 block holds two 0s and two 255s, an average of 127.5 that rounds up to 128 in
    // every channel.
    imaging::HalvePicture(board.Rows(), half.Rows());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(half.At(x, y), (TestPicture::Bgr{128, 128, 128}));
}
