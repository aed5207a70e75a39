/*
 * Checks the in-place point operations Grayscale, Binarize, Brightness and Negative on single
 * pixels, on one picture holding every 24-bit colour, on a small padded picture and on empty rows.
 * Expected gray values follow the Luma rule, under which a neutral level v grays to v - 1. For the
 * full colour cube they come from a 64-bit integer form of that rule.
 */
#include "imaging/PointOperations.h"

#include "TestPicture.h"

#include <gtest/gtest.h>

namespace {

using Bgr = TestPicture::Bgr;

Bgr Rgb(int r, int g, int b)
{
    // Takes red, green and blue but stores them blue first, so the cases read as RGB while pixels
    // stay in BGR order.
    return {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r)};
}

// One pixel through an operation.
template <typename Operation>
Bgr Apply(Bgr pixel, Operation operation)
{
    // A 1 x 1 picture lets any callable that takes rows run on one pixel, which it changes in
    // place.
    TestPicture picture(1, 1, pixel);
    operation(picture.Rows());
    return picture.At(0, 0);
}

TEST(Grayscale, WritesLumaIntoAllThreeBytes)
{
    EXPECT_EQ(Apply(Rgb(100, 150, 200), imaging::Grayscale), Rgb(140, 140, 140));
    EXPECT_EQ(Apply(Rgb(255, 255, 255), imaging::Grayscale), Rgb(254, 254, 254));
    EXPECT_EQ(Apply(Rgb(0, 0, 0), imaging::Grayscale), Rgb(0, 0, 0));
    EXPECT_EQ(Apply(Rgb(37, 37, 37), imaging::Grayscale), Rgb(36, 36, 36));
}

struct BinarizeCase {
    Bgr pixel;
    int threshold;
    std::uint8_t expected;
};

TEST(Binarize, StrictComparisonWithLuma)
{
    // A pixel turns white only when its Luma is strictly above the threshold: gray 126 has Luma
    // 125, equal to 125, so it stays black, and white's Luma of 254 leaves it black at 254 or 255.
    const BinarizeCase cases[] = {
        {Rgb(100, 150, 200), 125, 255},  // Luma 140
        {Rgb(127, 127, 127), 125, 255},  // Luma 126
        {Rgb(126, 126, 126), 125, 0},    // Luma 125 equals the threshold
        {Rgb(255, 0, 0), 125, 0},        // Luma 76
        {Rgb(255, 255, 255), 254, 0},    // Luma never exceeds 254
        {Rgb(255, 255, 255), 255, 0},
        {Rgb(255, 255, 255), 253, 255},
        {Rgb(254, 254, 254), 253, 0},    // Luma 253
        {Rgb(1, 1, 1), 0, 0},            // Luma 0
        {Rgb(2, 2, 2), 0, 255},          // Luma 1
        {Rgb(0, 0, 0), 0, 0},
    };
    for (const BinarizeCase& c : cases) {
        const Bgr out = Apply(c.pixel, [&](const imaging::PixelRows& rows) { imaging::Binarize(rows, c.threshold); });
        EXPECT_EQ(out, Bgr({c.expected, c.expected, c.expected}))
            << "pixel " << int(c.pixel[2]) << "," << int(c.pixel[1]) << "," << int(c.pixel[0]) << " at " << c.threshold;
    }
}

TEST(Binarize, NeutralLevelTurnsWhiteFromThresholdPlusTwo)
{
    // A neutral level v has Luma v - 1, which must exceed t, so v >= t + 2: at t = 125, level 126
    // stays black and 127 turns white.
    for (int t : {0, 60, 125, 253}) {
        TestPicture picture(256, 1);
        for (int v = 0; v < 256; ++v)
            picture.SetGray(v, 0, static_cast<std::uint8_t>(v));
        imaging::Binarize(picture.Rows(), t);
        for (int v = 0; v < 256; ++v)
            EXPECT_EQ(picture.Blue(v, 0), v >= t + 2 ? 255 : 0) << "level " << v << " threshold " << t;
    }
}

// Every colour of the cube in one picture, 4100 pixels wide so that each
// row has whole runs of pixels and a few left over at its end; gray and
// binarized at a few thresholds against the 64-bit integer definition of
// Luma.
TEST(PointOperations, GrayAndBinarizeAgreeWithLumaOnEveryColour)
{
    // Colours is 2^24. Height rounds up to 4093 rows, so the 16781300 pixels cover every colour,
    // and the last row wraps round to the first colours again.
    constexpr int Width = 4100, Colours = 1 << 24, Height = (Colours + Width - 1) / Width;
    const auto colour = [](int x, int y) { return (y * Width + x) % Colours; };
    // Luma as one 64-bit integer sum with no floating point; the top byte, left after the shift by
    // 56, is the level.
    const auto exactLuma = [](int c) {
        const std::uint64_t blue = c & 0xFF, green = (c >> 8) & 0xFF, red = c >> 16;
        return static_cast<int>(
            (21545220617340452u * red + 42297807700263696u * green + 8214565720323785u * blue) >> 56);
    };
    const auto fill = [&](TestPicture& picture) {
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const int c = colour(x, y);
                // The colour index holds blue in its low byte, green next and red on top, and is
                // unpacked here in that order.
                picture.Set(x, y, Bgr{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                      static_cast<std::uint8_t>(c >> 16)});
            }
    };
    TestPicture picture(Width, Height);
    // Each expected level must fill all three bytes; ASSERT_EQ ends the check at the first
    // mismatch rather than reporting millions.
    const auto check = [&](auto expected, const char* what) {
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const auto v = static_cast<std::uint8_t>(expected(exactLuma(colour(x, y))));
                ASSERT_EQ(picture.At(x, y), Bgr({v, v, v})) << what << " colour " << std::hex << colour(x, y);
            }
    };

    fill(picture);
    imaging::Grayscale(picture.Rows());
    check([](int luma) { return luma; }, "gray");
    for (int t : {0, 125, 253}) {
        // Each threshold refills the picture, because the previous pass overwrote every pixel.
        fill(picture);
        imaging::Binarize(picture.Rows(), t);
        check([t](int luma) { return luma > t ? 255 : 0; }, "binarize");
    }
    EXPECT_TRUE(picture.PaddingIntact());
}

struct BrightnessCase {
    Bgr pixel;
    int offset;
    Bgr expected;
};

TEST(Brightness, ClampsEachChannelOnItsOwn)
{
    // Each channel clamps to 0..255 on its own: 200, 100, 0 plus 100 gives 255, 200, 100, and
    // offsets of 300 and -300 still saturate.
    const BrightnessCase cases[] = {
        {Rgb(200, 100, 0), 100, Rgb(255, 200, 100)},
        {Rgb(50, 150, 255), -100, Rgb(0, 50, 155)},
        {Rgb(0, 128, 255), 0, Rgb(0, 128, 255)},
        {Rgb(0, 1, 255), 255, Rgb(255, 255, 255)},
        {Rgb(0, 254, 255), -255, Rgb(0, 0, 0)},
        {Rgb(39, 40, 41), -40, Rgb(0, 0, 1)},
        {Rgb(0, 1, 255), 300, Rgb(255, 255, 255)},  // beyond the slider's range
        {Rgb(0, 254, 255), -300, Rgb(0, 0, 0)},
    };
    for (const BrightnessCase& c : cases) {
        const Bgr out = Apply(c.pixel, [&](const imaging::PixelRows& rows) { imaging::Brightness(rows, c.offset); });
        EXPECT_EQ(out, c.expected) << "offset " << c.offset;
    }
}

TEST(Negative, SubtractsEachByteFrom255)
{
    EXPECT_EQ(Apply(Rgb(0, 128, 255), imaging::Negative), Rgb(255, 127, 0));
}

// Every operation visits every pixel of a padded picture and leaves the
// padding alone.
TEST(PointOperations, CoverEveryPixelAndNoPadding)
{
    // Every pixel starts as 10, 20, 30, so afterwards all must still equal the first, and the
    // padding must stay intact; the last pixel is returned for checking.
    const auto run = [](auto operation) {
        TestPicture picture(7, 5, Rgb(10, 20, 30));
        operation(picture.Rows());
        EXPECT_TRUE(picture.PaddingIntact());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(picture.At(x, y), picture.At(0, 0));
        return picture.At(6, 4);
    };
    // 10, 20, 30 has Luma 18, which is above 16 and so binarizes to white; adding 5 gives 15, 25,
    // 35, and negation gives 245, 235, 225.
    EXPECT_EQ(run(imaging::Grayscale), Rgb(18, 18, 18));
    EXPECT_EQ(run([](const imaging::PixelRows& r) { imaging::Binarize(r, 16); }), Rgb(255, 255, 255));
    EXPECT_EQ(run([](const imaging::PixelRows& r) { imaging::Brightness(r, 5); }), Rgb(15, 25, 35));
    EXPECT_EQ(run(imaging::Negative), Rgb(245, 235, 225));
}

TEST(PointOperations, EmptyPictureIsLeftAlone)
{
    // The test passes if each operation returns on default-constructed rows, which stand for an
    // empty picture.
    imaging::PixelRows none;
    imaging::Grayscale(none);
    imaging::Binarize(none, 0);
    imaging::Brightness(none, 10);
    imaging::Negative(none);
}

}  // namespace
