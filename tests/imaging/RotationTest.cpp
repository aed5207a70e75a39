#include "imaging/Rotation.h"

#include "TestPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>

namespace {

using Bgr = TestPicture::Bgr;
using SourcePixel = std::optional<std::pair<int, int>>;

constexpr Bgr White = {255, 255, 255};

// A colour that names its pixel, never white: blue and green hold the low
// bytes of x and y, red their high bits.
Bgr Tag(int x, int y)
{
    return {static_cast<std::uint8_t>(x & 255), static_cast<std::uint8_t>(y & 255),
            static_cast<std::uint8_t>((x >> 8) | ((y >> 8) << 4))};
}

TestPicture TaggedPicture(int width, int height)
{
    TestPicture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.Set(x, y, Tag(x, y));
    return picture;
}

// What a destination holds before the fill: fresh memory may hold anything,
// and the fill must write every pixel, white included.
constexpr Bgr Stale = {7, 7, 7};

// The turn as planned and filled for the window.
TestPicture Turned(TestPicture& source, const imaging::Rotation& rotation)
{
    TestPicture destination(rotation.Width, rotation.Height, Stale);
    imaging::FillRotation(rotation, source.Rows(), destination.Rows());
    return destination;
}

TestPicture Turned(TestPicture& source, int angle)
{
    return Turned(source, imaging::PlanRotation(angle, source.Width(), source.Height()));
}

// The fill written out straight from its definition, one extended-precision
// evaluation per pixel, column by column.
TestPicture TurnedByDefinition(TestPicture& source, const imaging::Rotation& r)
{
    TestPicture destination(r.Width, r.Height, White);
    for (int x = 0; x < r.Width; ++x)
        for (int y = 0; y < r.Height; ++y) {
            const long double u = x + static_cast<long double>(r.MinX);
            const long double v = y + static_cast<long double>(r.MinY);
            const long double sx = std::trunc(u * r.CosA + v * r.SinA);
            const long double sy = std::trunc(v * r.CosA - u * r.SinA);
            if (sx >= 0 && sx < source.Width() && sy >= 0 && sy < source.Height())
                destination.Set(x, y, source.At(static_cast<int>(sx), static_cast<int>(sy)));
        }
    return destination;
}

// Every pixel of a turned picture against the expected placement; stops at
// the first difference.
template <typename Placement>
void ExpectPlacement(const TestPicture& turned, Placement expected, int angle)
{
    for (int y = 0; y < turned.Height(); ++y)
        for (int x = 0; x < turned.Width(); ++x) {
            const SourcePixel from = expected(x, y);
            const Bgr want = from ? Tag(from->first, from->second) : White;
            ASSERT_EQ(turned.At(x, y), want) << "angle " << angle << ", pixel " << x << "," << y;
        }
}

struct SizeCase {
    int angle, width, height;
};

TEST(PlanRotation, DestinationSizesOf320By240)
{
    const SizeCase cases[] = {
        {0, 320, 240},   {45, 396, 396},  {90, 241, 321},  {135, 396, 396}, {180, 321, 241}, {225, 396, 396},
        {270, 241, 321}, {315, 396, 396}, {360, 321, 241}, {-45, 396, 396}, {-90, 241, 321},
    };
    for (const SizeCase& c : cases) {
        const imaging::Rotation r = imaging::PlanRotation(c.angle, 320, 240);
        EXPECT_EQ(r.Width, c.width) << "angle " << c.angle;
        EXPECT_EQ(r.Height, c.height) << "angle " << c.angle;
    }
}

TEST(PlanRotation, CosineAndSineAreFloatsOfTheScaledAngle)
{
    const imaging::Rotation at0 = imaging::PlanRotation(0, 320, 240);
    EXPECT_EQ(at0.CosA, 1.0f);
    EXPECT_EQ(at0.SinA, 0.0f);
    const imaging::Rotation at90 = imaging::PlanRotation(90, 320, 240);
    EXPECT_FLOAT_EQ(at90.CosA, -3.61999e-6f);
    EXPECT_EQ(at90.SinA, 1.0f);
    const imaging::Rotation at180 = imaging::PlanRotation(180, 320, 240);
    EXPECT_EQ(at180.CosA, -1.0f);
    EXPECT_FLOAT_EQ(at180.SinA, -7.23998e-6f);
}

TEST(PlanRotation, OnePixelTurnsIntoTwoByTwo)
{
    for (int angle : {45, 90, 180}) {
        const imaging::Rotation r = imaging::PlanRotation(angle, 1, 1);
        EXPECT_EQ(r.Width, 2) << "angle " << angle;
        EXPECT_EQ(r.Height, 2) << "angle " << angle;
    }
}

TEST(PlanRotation, EmptySourceGivesEmptyDestination)
{
    for (int angle : {0, 45, 90, -135}) {
        const imaging::Rotation r = imaging::PlanRotation(angle, 0, 0);
        EXPECT_EQ(r.Width, 0);
        EXPECT_EQ(r.Height, 0);
    }
}

struct PlacementCase {
    int angle, width, height;
    SourcePixel (*expected)(int x, int y);
};

TEST(FillRotation, PlacementsOf320By240)
{
    const PlacementCase cases[] = {
        {0, 320, 240, [](int x, int y) -> SourcePixel { return std::pair(x, y); }},
        // Column 0 white; row 0 repeats row 1.
        {90, 241, 321,
         [](int x, int y) -> SourcePixel {
             if (x == 0)
                 return std::nullopt;
             return std::pair(y == 0 ? 0 : y - 1, 240 - x);
         }},
        // Column 0 and row 0 white; every source pixel once.
        {180, 321, 241,
         [](int x, int y) -> SourcePixel {
             if (x == 0 || y == 0)
                 return std::nullopt;
             return std::pair(320 - x, 240 - y);
         }},
        // Shifted one pixel right and down; only (0, 240) white.
        {360, 321, 241,
         [](int x, int y) -> SourcePixel {
             if (x == 0)
                 return y == 240 ? SourcePixel() : std::pair(0, y);
             return std::pair(x - 1, y == 0 ? 0 : y - 1);
         }},
    };
    TestPicture source = TaggedPicture(320, 240);
    for (const PlacementCase& c : cases) {
        const TestPicture turned = Turned(source, c.angle);
        ASSERT_EQ(turned.Width(), c.width) << "angle " << c.angle;
        ASSERT_EQ(turned.Height(), c.height) << "angle " << c.angle;
        ExpectPlacement(turned, c.expected, c.angle);
        EXPECT_TRUE(turned.PaddingIntact());
    }
}

TEST(FillRotation, At45TheDestinationCornersStayWhite)
{
    TestPicture source = TaggedPicture(320, 240);
    const TestPicture turned = Turned(source, 45);
    for (const auto& [x, y] : {std::pair(0, 0), std::pair(395, 0), std::pair(0, 395), std::pair(395, 395)})
        EXPECT_EQ(turned.At(x, y), White) << x << "," << y;
}

// With the maxima taken over the origin too, the turn at 135 and 225 keeps
// the region around the source's top-left corner.
TEST(FillRotation, NothingIsCutOffAt135And225)
{
    TestPicture source = TaggedPicture(320, 240);
    for (int angle : {135, 225}) {
        const TestPicture turned = Turned(source, angle);
        bool topLeftShown = false;
        for (int y = 0; y < turned.Height(); ++y)
            for (int x = 0; x < turned.Width(); ++x)
                topLeftShown = topLeftShown || turned.At(x, y) == Tag(0, 0);
        EXPECT_TRUE(topLeftShown) << "angle " << angle;
    }
}

// Truncation samples the only pixel over (-1, 1) in both directions, so it
// reaches three of the four destination pixels.
TEST(FillRotation, OnePixelAt45)
{
    TestPicture source(1, 1, {10, 20, 30});
    const TestPicture turned = Turned(source, 45);
    EXPECT_EQ(turned.At(0, 0), Bgr({10, 20, 30}));
    EXPECT_EQ(turned.At(1, 0), Bgr({10, 20, 30}));
    EXPECT_EQ(turned.At(0, 1), White);
    EXPECT_EQ(turned.At(1, 1), Bgr({10, 20, 30}));
}

TEST(FillRotation, EmptySourceGivesAWhiteDestination)
{
    TestPicture destination(3, 2, Stale);
    imaging::FillRotation(imaging::PlanRotation(45, 0, 0), imaging::PixelRows{}, destination.Rows());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(destination.At(x, y), White);
    imaging::FillRotation(imaging::PlanRotation(45, 0, 0), imaging::PixelRows{}, imaging::PixelRows{});
}

void ExpectSameAsDefinition(TestPicture& source, const imaging::Rotation& rotation, int angle)
{
    const TestPicture fast = Turned(source, rotation);
    const TestPicture reference = TurnedByDefinition(source, rotation);
    for (int y = 0; y < fast.Height(); ++y)
        for (int x = 0; x < fast.Width(); ++x)
            ASSERT_EQ(fast.At(x, y), reference.At(x, y))
                << source.Width() << "x" << source.Height() << " at " << angle << ", pixel " << x << "," << y;
    EXPECT_TRUE(fast.PaddingIntact());
}

TEST(FillRotation, EqualsTheDefinitionOnSmallPicturesAtEveryAngle)
{
    // Pictures of a few pixels are filled pixel by pixel; the last three are
    // just large enough at every angle for the fixed-point fill.
    const std::pair<int, int> sizes[] = {{1, 1},   {2, 1},   {1, 3},   {2, 2},  {5, 4},
                                         {7, 13},  {16, 9},  {31, 17}, {47, 45}, {64, 33}, {50, 61}};
    for (const auto& [width, height] : sizes) {
        TestPicture source = NoisyPicture(width, height, static_cast<std::uint32_t>(width * 100 + height));
        for (int angle = -360; angle <= 720; ++angle)
            ExpectSameAsDefinition(source, imaging::PlanRotation(angle, width, height), angle);
    }
}

TEST(FillRotation, EqualsTheDefinitionOnLargerPictures)
{
    const int angles[] = {0, 1, 30, 45, 89, 90, 91, 180, 270, 271, 359, 360, -90, 1000, 2147483647, -2147483647 - 1};
    TestPicture landscape = NoisyPicture(320, 240, 1);
    for (int angle : angles)
        ExpectSameAsDefinition(landscape, imaging::PlanRotation(angle, 320, 240), angle);
    TestPicture large = NoisyPicture(1001, 701, 2);
    for (int angle : {45, 123, 360})
        ExpectSameAsDefinition(large, imaging::PlanRotation(angle, 1001, 701), angle);
}

// Offsets this far out take the all-exact path; nothing of the source lands.
TEST(FillRotation, EqualsTheDefinitionForFarOffsets)
{
    TestPicture source = NoisyPicture(4, 4, 3);
    ExpectSameAsDefinition(source, imaging::Rotation{1.0f, 0.0f, -2.0e9f, 0.0f, 3, 2}, 0);
}

}  // namespace
