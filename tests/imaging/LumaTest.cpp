#include "imaging/Luma.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace {

struct LumaCase {
    int red, green, blue, expected;
};

TEST(Luma, TableOfColours)
{
    const LumaCase cases[] = {
        {0, 0, 0, 0},       {1, 1, 1, 0},       {2, 2, 2, 1},       {128, 128, 128, 127},
        {255, 255, 255, 254}, {255, 0, 0, 76},  {0, 255, 0, 149},   {0, 0, 255, 29},
        {255, 255, 0, 225}, {0, 255, 255, 178}, {255, 0, 255, 105}, {100, 150, 200, 140},
        {200, 150, 100, 159},
    };
    for (const LumaCase& c : cases)
        EXPECT_EQ(imaging::Luma(c.blue, c.green, c.red), c.expected)
            << "rgb " << c.red << "," << c.green << "," << c.blue;
}

// Colours whose decimal sum 0.299 R + 0.587 G + 0.114 B is a whole number:
// the double weights put the exact sum a hair above it for some and a hair
// below for others, so these decide the last step of Luma.
TEST(Luma, ColoursOnAWholeDecimalSum)
{
    const LumaCase cases[] = {
        {0, 2, 209, 25}, {0, 6, 127, 18}, {1, 13, 255, 37},                 // just above
        {0, 10, 45, 10}, {16, 80, 204, 74}, {255, 253, 46, 229}, {10, 10, 10, 9},  // just below
    };
    for (const LumaCase& c : cases)
        EXPECT_EQ(imaging::Luma(c.blue, c.green, c.red), c.expected)
            << "rgb " << c.red << "," << c.green << "," << c.blue;
}

TEST(Luma, NeutralLevelLosesOne)
{
    for (int v = 1; v <= 255; ++v)
        EXPECT_EQ(imaging::Luma(v, v, v), v - 1) << v;
}

// Every colour of the cube against the definition: the exact sum of the
// products of the double weights, which extended precision forms without
// rounding, truncated; and the same sum as one 64-bit integer.
TEST(Luma, AgreesWithTheExactSumOnEveryColour)
{
    const long double r = 0.299, g = 0.587, b = 0.114;
    for (int red = 0; red < 256; ++red)
        for (int green = 0; green < 256; ++green)
            for (int blue = 0; blue < 256; ++blue) {
                const long double sum = r * red + g * green + b * blue;
                const std::uint64_t whole =
                    21545220617340452u * red + 42297807700263696u * green + 8214565720323785u * blue;
                const int luma = imaging::Luma(blue, green, red);
                ASSERT_EQ(luma, static_cast<int>(sum)) << red << "," << green << "," << blue;
                ASSERT_EQ(luma, static_cast<int>(whole >> 56)) << red << "," << green << "," << blue;
            }
}

}  // namespace
