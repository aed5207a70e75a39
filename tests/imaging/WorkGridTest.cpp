/*
 * Checks the 3x3 filters and the WorkGrid window functions against worked results. Pictures are
 * built from tables of gray levels, each filter runs in place on the picture's rows, and the
 * levels are read back, checking that the row padding held and every pixel stayed gray. The window
 * functions are first checked on a single 3x3 window. The filters are then checked pixel by pixel
 * on small pictures, borders included. Last, they are compared with the window functions on random
 * pictures, with a grid slid down the original one row ahead, since the grid keeps only three
 * rows.
 */
#include "imaging/Filters3x3.h"
#include "tests/imaging/WorkGrid.h"

#include "TestPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using imaging::PixelRows;
using imaging::WorkGrid;

// Gray levels, one row of the picture per inner vector, row 0 first.
using Levels = std::vector<std::vector<int>>;
using Filter = void (*)(const PixelRows&);

// White, the largest gray level, kept to one letter so the tables of levels stay aligned.
constexpr int W = 255;

// Width comes from the first inner vector and height from the count of rows, so levels must hold
// at least one row and every row must be as long as the first; each level is cast to a byte, so
// values outside 0..255 would wrap.
TestPicture GrayPicture(const Levels& levels)
{
    TestPicture picture(static_cast<int>(levels[0].size()), static_cast<int>(levels.size()));
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            picture.SetGray(x, y, static_cast<std::uint8_t>(levels[y][x]));
    return picture;
}

// Builds a height x width table in row-major order, calling level once per cell with its column
// and row; it draws inputs and also states expected outputs.
Levels Draw(int width, int height, const std::function<int(int x, int y)>& level)
{
    Levels levels(height, std::vector<int>(width));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            levels[y][x] = level(x, y);
    return levels;
}

// The picture's blue bytes, after checking that every pixel is gray.
Levels GrayLevels(const TestPicture& picture)
{
    // EXPECT_TRUE inside the lambda records a failure for a coloured pixel but still returns its
    // blue byte, so the caller's own comparison also runs.
    return Draw(picture.Width(), picture.Height(), [&](int x, int y) {
        const TestPicture::Bgr p = picture.At(x, y);
        EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << "pixel " << x << "," << y << " is not gray";
        return int{p[0]};
    });
}

// A fresh picture is made on each call and the filter works in place on its rows; the padding
// check runs before the levels are read back, so one call reports both kinds of failure.
Levels Filtered(const Levels& levels, Filter filter)
{
    TestPicture picture = GrayPicture(levels);
    filter(picture.Rows());
    EXPECT_TRUE(picture.PaddingIntact());
    return GrayLevels(picture);
}

// A grid filled with the rows of a picture of at most three rows.
WorkGrid GridOf(TestPicture& picture)
{
    // Resize takes the whole picture size while FillRow is called for each row in turn; since the
    // grid keeps three rows, a taller picture would leave only its last three rows readable.
    WorkGrid grid;
    grid.Resize(picture.Width(), picture.Height());
    for (int y = 0; y < picture.Height(); ++y)
        grid.FillRow(y, picture.Rows().ScanLine(y));
    return grid;
}

// ---- The window functions, on the window of pixel (1, 1) of a 3 x 3 grid.

struct WindowCase {
    const char* what;
    Levels window;
    // A pointer to a const member of WorkGrid taking x and y, called through .* on the filled
    // grid.
    int (WorkGrid::*function)(int, int) const;
    int expected;
};

TEST(WindowFunctions, ExactArithmetic)
{
    // The expected values follow from the arithmetic in each text: the mean truncates (17 / 9 =
    // 1); the gradients fit the size of the three-cell difference divided by 4 and truncated
    // toward zero (-765 / 4 = -191.25 gives 191, and -5 gives 1 where flooring would give 2); 200
    // AND 100 is 11001000 & 01100100 = 01000000 = 64, and 1 AND 2 is 0 though the minimum is 1;
    // eight neighbours of 255 sum to 2040 without being cut to a byte.
    const WindowCase cases[] = {
        {"sum 17 divided by 9 truncates to 1", {{2, 2, 2}, {2, 2, 2}, {2, 2, 1}}, &WorkGrid::Mean3x3, 1},
        {"sum 2295 gives 255", {{W, W, W}, {W, W, W}, {W, W, W}}, &WorkGrid::Mean3x3, 255},
        {"row difference -5 gives 1, not 2", {{5, 0, 0}, {9, 9, 9}, {0, 0, 0}}, &WorkGrid::RowGradient, 1},
        {"row difference +5 gives 1", {{0, 0, 0}, {9, 9, 9}, {0, 0, 5}}, &WorkGrid::RowGradient, 1},
        {"row difference -765 gives 191", {{W, W, W}, {0, 0, 0}, {0, 0, 0}}, &WorkGrid::RowGradient, 191},
        {"row gradient ignores the middle row", {{0, 0, 0}, {W, 0, W}, {0, 0, 0}}, &WorkGrid::RowGradient, 0},
        {"column difference -5 gives 1", {{0, 0, 0}, {0, 9, 5}, {0, 9, 0}}, &WorkGrid::ColumnGradient, 1},
        {"column difference +7 gives 1", {{7, 9, 0}, {0, 9, 0}, {0, 9, 0}}, &WorkGrid::ColumnGradient, 1},
        {"column difference +8 gives 2", {{8, 0, 0}, {0, 0, 0}, {0, 0, 0}}, &WorkGrid::ColumnGradient, 2},
        {"200 AND 100 AND seven 255 gives 64", {{W, W, W}, {W, 200, W}, {W, 100, W}}, &WorkGrid::And3x3, 64},
        {"AND is not the minimum", {{W, W, W}, {W, 1, W}, {W, 2, W}}, &WorkGrid::And3x3, 0},
        {"neighbour sum leaves the centre out", {{1, 1, 1}, {1, 100, 1}, {1, 1, 1}}, &WorkGrid::NeighbourSum8, 8},
        {"neighbour sum is not wrapped", {{W, W, W}, {W, 0, W}, {W, W, W}}, &WorkGrid::NeighbourSum8, 2040},
        // The fifth cell in reading order (the centre) is 7; the fifth largest is 5.
        {"median of nine distinct", {{9, 1, 8}, {2, 7, 3}, {6, 4, 5}}, &WorkGrid::Median3x3, 5},
        {"median with repeated values", {{W, W, 0}, {W, 0, 10}, {0, W, 0}}, &WorkGrid::Median3x3, 10},
        {"median of four high and five low", {{W, 1, W}, {1, W, 1}, {W, 1, 1}}, &WorkGrid::Median3x3, 1},
    };
    // Sorted, the window with repeated values is 0, 0, 0, 0, 10, 255, 255, 255, 255, so its fifth
    // value is 10; four 255s against five 1s likewise give 1.
    for (const WindowCase& c : cases) {
        TestPicture picture = GrayPicture(c.window);
        // The member is called at (1, 1), the centre of the window, so all nine cells lie inside
        // the picture and no border zero enters.
        EXPECT_EQ((GridOf(picture).*c.function)(1, 1), c.expected) << c.what;
    }
}

TEST(WorkGrid, TakesTheBlueByteAndReadsZeroOutsideThePicture)
{
    // Each cell must equal the first of the three bytes given to Set, whatever the other two are.
    TestPicture picture(2, 2);
    picture.Set(0, 0, {10, 20, 30});
    picture.Set(1, 0, {40, 50, 60});
    picture.Set(0, 1, {0, 255, 255});
    picture.Set(1, 1, {255, 0, 0});
    const WorkGrid grid = GridOf(picture);
    EXPECT_EQ(grid.Width(), 2);
    EXPECT_EQ(grid.Height(), 2);
    EXPECT_EQ(grid.Cell(0, 0), 10);
    EXPECT_EQ(grid.Cell(1, 0), 40);
    EXPECT_EQ(grid.Cell(0, 1), 0);
    EXPECT_EQ(grid.Cell(1, 1), 255);
    // Walks the ring one cell outside the 2 x 2 grid on all four sides, corners included, with
    // coordinates -1 and 2.
    for (int i = -1; i <= 2; ++i) {
        EXPECT_EQ(grid.Cell(i, -1), 0);
        EXPECT_EQ(grid.Cell(i, 2), 0);
        EXPECT_EQ(grid.Cell(-1, i), 0);
        EXPECT_EQ(grid.Cell(2, i), 0);
    }
}

// The grid keeps three rows: row y takes the place of row y - 3.
TEST(WorkGrid, KeepsTheLastThreeRowsFilled)
{
    // Only column 0 gets a nonzero first byte, 10 * y, so each row can be told apart by its first
    // cell.
    TestPicture picture(2, 5);
    for (int y = 0; y < 5; ++y)
        picture.Set(0, y, {static_cast<std::uint8_t>(10 * y), 0, 0});
    WorkGrid grid;
    grid.Resize(2, 5);
    for (int y = 0; y < 5; ++y)
        grid.FillRow(y, picture.Rows().ScanLine(y));
    // Rows 0 and 1 were replaced by rows 3 and 4; rows 2..4 stay, and row 5 is past the height and
    // reads 0.
    EXPECT_EQ(grid.Cell(0, 2), 20);
    EXPECT_EQ(grid.Cell(0, 3), 30);
    EXPECT_EQ(grid.Cell(0, 4), 40);
    EXPECT_EQ(grid.Cell(0, 5), 0);
    // The window of (0, 3) spans columns -1..1 and rows 2..4; column -1 is outside and column 1 is
    // 0, leaving (20 + 30 + 40) / 9 = 10.
    EXPECT_EQ(grid.Mean3x3(0, 3), (20 + 30 + 40) / 9);
}

// ---- The filters on small pictures, every pixel checked, borders included.

struct FilterCase {
    const char* what;
    Levels picture;
    Filter filter;
    Levels expected;
};

// Shared inputs: a lone white pixel in the middle and in a corner, a white 3 x 3 square, a uniform
// 32, and white parts split by a vertical, a horizontal and a diagonal edge (white where x >= y,
// the upper right with rows counted downward).
const Levels kLonePixel = Draw(5, 5, [](int x, int y) { return x == 2 && y == 2 ? W : 0; });
const Levels kCornerPixel = Draw(3, 3, [](int x, int y) { return x == 0 && y == 0 ? W : 0; });
const Levels kSquare = Draw(7, 7, [](int x, int y) { return x >= 2 && x <= 4 && y >= 2 && y <= 4 ? W : 0; });
const Levels kLevel32 = Draw(3, 3, [](int, int) { return 32; });
const Levels kVerticalStep = Draw(6, 4, [](int x, int) { return x >= 3 ? W : 0; });
const Levels kHorizontalStep = Draw(4, 6, [](int, int y) { return y >= 3 ? W : 0; });
const Levels kDiagonalStep = Draw(6, 6, [](int x, int y) { return x >= y ? W : 0; });

TEST(Filters, SmallPictures)
{
    // Worked numbers: 1, 2, 3, 4 and 6 white cells in a window give means of 28, 56, 85, 113 and
    // 170; a white cell in a corner of the window adds 255 / 4 = 63 to both gradients, 126
    // together, and one beside the centre 63 to one of them; dilation leaves the centre out, so a
    // lone white pixel turns black and its neighbours white. In the vertical step, pixel (2, 0)
    // has two white cells in its right column (510 / 4 = 127) and one in its bottom row (63): 190.
    const FilterCase cases[] = {
        {"lone white pixel, mean: 255 / 9", kLonePixel, imaging::MeanFilter,
         {{0, 0, 0, 0, 0}, {0, 28, 28, 28, 0}, {0, 28, 28, 28, 0}, {0, 28, 28, 28, 0}, {0, 0, 0, 0, 0}}},
        {"lone white pixel, median", kLonePixel, imaging::MedianFilter, Draw(5, 5, [](int, int) { return 0; })},
        {"lone white pixel, edges", kLonePixel, imaging::EdgeFilter,
         {{0, 0, 0, 0, 0}, {0, 126, 63, 126, 0}, {0, 63, 0, 63, 0}, {0, 126, 63, 126, 0}, {0, 0, 0, 0, 0}}},
        {"lone white pixel, dilation: black, its neighbours white", kLonePixel, imaging::DilationFilter,
         {{0, 0, 0, 0, 0}, {0, W, W, W, 0}, {0, W, 0, W, 0}, {0, W, W, W, 0}, {0, 0, 0, 0, 0}}},
        {"lone white pixel, erosion", kLonePixel, imaging::ErosionFilter, Draw(5, 5, [](int, int) { return 0; })},

        // Neighbours beyond the left and top borders count as 0.
        {"white corner pixel, mean", kCornerPixel, imaging::MeanFilter, {{28, 28, 0}, {28, 28, 0}, {0, 0, 0}}},
        {"white corner pixel, edges", kCornerPixel, imaging::EdgeFilter, {{0, 63, 0}, {63, 126, 0}, {0, 0, 0}}},
        {"white corner pixel, dilation", kCornerPixel, imaging::DilationFilter, {{0, W, 0}, {W, W, 0}, {0, 0, 0}}},

        {"white 3x3 square, mean", kSquare, imaging::MeanFilter,
         {{0, 0, 0, 0, 0, 0, 0},
          {0, 28, 56, 85, 56, 28, 0},
          {0, 56, 113, 170, 113, 56, 0},
          {0, 85, 170, 255, 170, 85, 0},
          {0, 56, 113, 170, 113, 56, 0},
          {0, 28, 56, 85, 56, 28, 0},
          {0, 0, 0, 0, 0, 0, 0}}},
        {"white 3x3 square, median keeps the pixels with six white cells or more", kSquare, imaging::MedianFilter,
         {{0, 0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0, 0},
          {0, 0, 0, W, 0, 0, 0},
          {0, 0, W, W, W, 0, 0},
          {0, 0, 0, W, 0, 0, 0},
          {0, 0, 0, 0, 0, 0, 0},
          {0, 0, 0, 0, 0, 0, 0}}},
        {"white 3x3 square, dilation saturates into a white 5x5 square", kSquare, imaging::DilationFilter,
         {{0, 0, 0, 0, 0, 0, 0},
          {0, W, W, W, W, W, 0},
          {0, W, W, W, W, W, 0},
          {0, W, W, W, W, W, 0},
          {0, W, W, W, W, W, 0},
          {0, W, W, W, W, W, 0},
          {0, 0, 0, 0, 0, 0, 0}}},
        {"white 3x3 square, erosion keeps its centre", kSquare, imaging::ErosionFilter,
         Draw(7, 7, [](int x, int y) { return x == 3 && y == 3 ? W : 0; })},

        // A uniform picture shows the border on every side; 8 x 32 saturates at 255.
        {"level 32, mean", kLevel32, imaging::MeanFilter, {{14, 21, 14}, {21, 32, 21}, {14, 21, 14}}},
        {"level 32, median", kLevel32, imaging::MedianFilter, {{0, 32, 0}, {32, 32, 32}, {0, 32, 0}}},
        {"level 32, edges", kLevel32, imaging::EdgeFilter, {{32, 24, 32}, {24, 0, 24}, {32, 24, 32}}},
        {"level 32, dilation", kLevel32, imaging::DilationFilter, {{96, 160, 96}, {160, 255, 160}, {96, 160, 96}}},
        {"level 32, erosion", kLevel32, imaging::ErosionFilter, {{0, 0, 0}, {0, 32, 0}, {0, 0, 0}}},

        {"vertical step, edges", kVerticalStep, imaging::EdgeFilter,
         {{0, 0, 190, 254, 191, 254},
          {0, 0, 191, 191, 0, 191},
          {0, 0, 191, 191, 0, 191},
          {0, 0, 190, 254, 191, 254}}},
        {"vertical step, erosion", kVerticalStep, imaging::ErosionFilter,
         {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, W, 0}, {0, 0, 0, 0, W, 0}, {0, 0, 0, 0, 0, 0}}},
        {"horizontal step, edges", kHorizontalStep, imaging::EdgeFilter,
         {{0, 0, 0, 0},
          {0, 0, 0, 0},
          {190, 191, 191, 190},
          {254, 191, 191, 254},
          {191, 0, 0, 191},
          {254, 191, 191, 254}}},
        {"horizontal step, mean", kHorizontalStep, imaging::MeanFilter,
         {{0, 0, 0, 0},
          {0, 0, 0, 0},
          {56, 85, 85, 56},
          {113, 170, 170, 113},
          {170, 255, 255, 170},
          {113, 170, 170, 113}}},
        {"diagonal step, edges", kDiagonalStep, imaging::EdgeFilter,
         {{190, 190, 191, 191, 191, 254},
          {254, 254, 126, 0, 0, 191},
          {126, 254, 254, 126, 0, 191},
          {0, 126, 254, 254, 126, 191},
          {0, 0, 126, 254, 254, 190},
          {0, 0, 0, 126, 254, 190}}},
        {"diagonal step, median", kDiagonalStep, imaging::MedianFilter,
         {{0, W, W, W, W, 0},
          {0, W, W, W, W, W},
          {0, 0, W, W, W, W},
          {0, 0, 0, W, W, W},
          {0, 0, 0, 0, W, W},
          {0, 0, 0, 0, 0, 0}}},
    };
    // For level 32, a corner pixel has 4 cells inside its window and an edge pixel 6: means 128 /
    // 9 = 14 and 192 / 9 = 21, medians 0 and 32, dilations 3 x 32 = 96 and 5 x 32 = 160; a
    // corner's gradients are 64 / 4 = 16 each, 32 in all. EXPECT_EQ on whole tables prints both
    // tables and the case's text on a mismatch.
    for (const FilterCase& c : cases)
        EXPECT_EQ(Filtered(c.picture, c.filter), c.expected) << c.what;
}

TEST(Filters, WhiteGivesWhiteAfterDilationWhereTheSumWouldWrap)
{
    // The inside pixels have eight white neighbours, 2040, which as a byte would wrap to 248; 255
    // everywhere shows the sum is clamped. Border pixels, with 3 or 5 white neighbours, are above
    // 255 as well.
    EXPECT_EQ(Filtered(Draw(4, 3, [](int, int) { return W; }), imaging::DilationFilter),
              Draw(4, 3, [](int, int) { return W; }));
}

TEST(Filters, SinglePixelAndSingleRowOrColumnPictures)
{
    // A lone pixel of 200 has only outside zeros around it: mean 200 / 9 = 22, median 0 with one
    // nonzero cell of nine, equal zero rows and columns for the gradients, no neighbours for
    // dilation, and an AND with 0 for erosion.
    EXPECT_EQ(Filtered({{200}}, imaging::MeanFilter), Levels({{22}}));
    EXPECT_EQ(Filtered({{200}}, imaging::MedianFilter), Levels({{0}}));
    EXPECT_EQ(Filtered({{200}}, imaging::EdgeFilter), Levels({{0}}));
    EXPECT_EQ(Filtered({{200}}, imaging::DilationFilter), Levels({{0}}));
    EXPECT_EQ(Filtered({{200}}, imaging::ErosionFilter), Levels({{0}}));
    EXPECT_EQ(Filtered({{W, W, W, 0}}, imaging::DilationFilter), Levels({{W, W, W, W}}));
    // Every pixel of the column but the second has white on one side only, 255 / 4 = 63; the
    // second has white above and below, so 0.
    EXPECT_EQ(Filtered({{W}, {W}, {W}, {0}}, imaging::EdgeFilter), Levels({{63}, {0}, {63}, {63}}));
}

// Neighbours beyond the border read as 0 whatever was filtered before.
TEST(Filters, ResultDoesNotDependOnAnEarlierPicture)
{
    // The large white picture is filtered first; the smaller pictures after it must still read
    // zeros past their borders. Every pixel of a 3 x 2 picture touches the border, so erosion of
    // white gives black.
    Filtered(Draw(9, 9, [](int, int) { return W; }), imaging::DilationFilter);
    EXPECT_EQ(Filtered(Draw(3, 2, [](int, int) { return 0; }), imaging::DilationFilter),
              Draw(3, 2, [](int, int) { return 0; }));
    EXPECT_EQ(Filtered(Draw(3, 2, [](int, int) { return W; }), imaging::ErosionFilter),
              Draw(3, 2, [](int, int) { return 0; }));
}

// ---- Colour pictures count by their blue byte alone and come out gray.

TEST(Filters, ColourCountsByItsBlueByte)
{
    // Filled with blue 0 and red 255, the picture counts as black and comes out 0 in all three
    // bytes.
    TestPicture red(3, 3, {0, 0, 255});
    imaging::MeanFilter(red.Rows());
    EXPECT_EQ(red.At(1, 1), TestPicture::Bgr({0, 0, 0}));

    TestPicture blue(3, 3, {255, 0, 0});
    imaging::MeanFilter(blue.Rows());
    EXPECT_EQ(blue.At(1, 1), TestPicture::Bgr({255, 255, 255}));

    // A fixed seed keeps the random pictures the same on every run.
    std::mt19937 random(7);
    for (Filter filter : {imaging::MeanFilter, imaging::MedianFilter, imaging::EdgeFilter, imaging::DilationFilter,
                          imaging::ErosionFilter}) {
        TestPicture colour(11, 6), gray(11, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 11; ++x) {
                // The casts keep the low byte of each 32-bit draw; the gray twin gets the colour
                // pixel's blue byte in all three channels.
                const auto b = static_cast<std::uint8_t>(random());
                colour.Set(x, y, {b, static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())});
                gray.SetGray(x, y, b);
            }
        filter(colour.Rows());
        filter(gray.Rows());
        // GrayLevels also checks that the filtered colour picture came out gray.
        EXPECT_EQ(GrayLevels(colour), GrayLevels(gray));
    }
}

// ---- Every filter gives, pixel by pixel, what its window functions give.

struct Definition {
    const char* name;
    Filter filter;
    // The value the filter should write at (x, y), computed from a grid positioned as in the loop
    // below.
    std::function<int(const WorkGrid&, int x, int y)> value;
};

TEST(Filters, EqualTheWindowFunctionsOnRandomPictures)
{
    const Definition definitions[] = {
        {"mean", imaging::MeanFilter, [](const WorkGrid& g, int x, int y) { return g.Mean3x3(x, y); }},
        {"median", imaging::MedianFilter, [](const WorkGrid& g, int x, int y) { return g.Median3x3(x, y); }},
        {"edges", imaging::EdgeFilter,
         [](const WorkGrid& g, int x, int y) { return g.RowGradient(x, y) + g.ColumnGradient(x, y); }},
        {"dilation", imaging::DilationFilter,
         [](const WorkGrid& g, int x, int y) { return std::min(g.NeighbourSum8(x, y), 255); }},
        {"erosion", imaging::ErosionFilter, [](const WorkGrid& g, int x, int y) { return g.And3x3(x, y); }},
    };
    struct Size {
        int width, height;
    };
    // A single pixel, single rows and columns, small sizes, and widths on either side of 32 and
    // past 256.
    const Size sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 5}, {31, 4}, {33, 17}, {64, 3}, {100, 37}, {257, 2}};
    // Full range, and few levels so that windows hold ties.
    const std::vector<std::vector<int>> palettes = {{}, {0, 255}, {0, 1, 2}, {31, 32, 33, 250}};

    std::mt19937 random(2024);
    for (const Size size : sizes) {
        for (const std::vector<int>& palette : palettes) {
            TestPicture original(size.width, size.height);
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x) {
                    // An empty palette draws any level in 0..255; the others repeat levels so
                    // windows hold ties. Green is random and red fixed at 9, so only the blue byte
                    // carries the level.
                    const int level = palette.empty() ? int(random() % 256) : palette[random() % palette.size()];
                    original.Set(x, y, {static_cast<std::uint8_t>(level), static_cast<std::uint8_t>(random()), 9});
                }
            for (const Definition& d : definitions) {
                // Each filter works on its own copy of the unfiltered original.
                TestPicture picture = original;
                d.filter(picture.Rows());
                const std::string where = std::string(d.name) + " on " + std::to_string(size.width) + "x" +
                                          std::to_string(size.height);
                // ASSERT ends the whole test at the first broken padding instead of going on to
                // compare pixels.
                ASSERT_TRUE(picture.PaddingIntact()) << where;
                // The window functions, on a grid moved down the original.
                WorkGrid grid;
                grid.Resize(size.width, size.height);
                // Row 0 goes in first; before row y is checked row y + 1 is filled, so the grid
                // holds rows y - 1, y and y + 1 and row y + 1 replaces row y - 2. For the last row
                // nothing is filled, and the row below it reads 0 as past the height.
                grid.FillRow(0, original.Rows().ScanLine(0));
                int wrong = 0;
                for (int y = 0; y < size.height; ++y) {
                    if (y + 1 < size.height)
                        grid.FillRow(y + 1, original.Rows().ScanLine(y + 1));
                    for (int x = 0; x < size.width; ++x) {
                        const int expected = d.value(grid, x, y);
                        const TestPicture::Bgr got = picture.At(x, y);
                        // Only the first three wrong pixels of each filter and picture are
                        // reported; the && short-circuits, so wrong counts mismatches alone.
                        if ((got[0] != expected || got[1] != expected || got[2] != expected) && ++wrong <= 3)
                            ADD_FAILURE() << where << ": pixel " << x << "," << y << " is " << int(got[0]) << ","
                                          << int(got[1]) << "," << int(got[2]) << ", expected " << expected;
                    }
                }
            }
        }
    }
}

}  // namespace
