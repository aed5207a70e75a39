#include "imaging/Simd.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Rows shorter than a run, one run, a run and a pixel, and several runs with
// a tail: every byte position of a pixel lands once in each channel.
TEST(ScreenWords, EveryWidthGivesOpaqueRedGreenBlueWords)
{
    for (const int width : {0, 1, 31, 63, 64, 65, 130, 257}) {
        std::vector<std::uint8_t> pixels(3 * static_cast<std::size_t>(width) + 1);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
        std::vector<std::uint32_t> words(static_cast<std::size_t>(width) + 1, 0x12345678u);

        imaging::WriteScreenWords(pixels.data(), words.data(), width);

        for (int x = 0; x < width; ++x) {
            const std::uint32_t blue = pixels[3 * x], green = pixels[3 * x + 1], red = pixels[3 * x + 2];
            ASSERT_EQ(words[x], 0xff000000u | red << 16 | green << 8 | blue) << "width " << width << ", x " << x;
        }
        EXPECT_EQ(words[width], 0x12345678u) << "width " << width << ": written past the row";
    }
}

}  // namespace
