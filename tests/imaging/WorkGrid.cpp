/*
 * Computes the plain reference values of the 3x3 filters on a WorkGrid. Resize zeroes a buffer of
 * four slots, FillRow copies each pixel's blue byte into the slot of its row, and each window
 * function reads the nine cells around a pixel through WindowAt and returns the absolute value of
 * its result.
 */
#include "tests/imaging/WorkGrid.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>

namespace imaging {

namespace {

// The nine cells around pixel (x, y), named by compass point, north being the
// row above.
struct Window {
    int nw, n, ne;
    int w, c, e;
    int sw, s, se;
};

// Columns x - 1 and x + 1 reach the zero border cells at -1 and Width, since each slot holds width
// + 2 cells and Offset starts one cell in.
Window WindowAt(const WorkGrid& grid, int x, int y)
{
    const std::int32_t* above = grid.Row(y - 1);
    const std::int32_t* row = grid.Row(y);
    const std::int32_t* below = grid.Row(y + 1);
    return {above[x - 1], above[x], above[x + 1],
            row[x - 1],   row[x],   row[x + 1],
            below[x - 1], below[x], below[x + 1]};
}

}  // namespace

void WorkGrid::Resize(int width, int height)
{
    width_ = width;
    height_ = height;
    // Four slots of width + 2 cells, every cell zeroed, so nothing of an earlier picture remains;
    // a width of 3 gives 20 cells.
    cells_.assign(4 * (static_cast<std::size_t>(width) + 2), 0);
}

void WorkGrid::FillRow(int y, const std::uint8_t* pixels)
{
    const int width = width_;
    std::int32_t* cells = cells_.data() + Offset(y);
    for (int x = 0; x < width; ++x)
        cells[x] = pixels[3 * x];
}

int WorkGrid::Mean3x3(int x, int y) const
{
    const Window v = WindowAt(*this, x, y);
    return std::abs((v.nw + v.n + v.ne + v.w + v.c + v.e + v.sw + v.s + v.se) / 9);
}

int WorkGrid::Median3x3(int x, int y) const
{
    const Window v = WindowAt(*this, x, y);
    std::array<int, 9> values = {v.nw, v.n, v.ne, v.w, v.c, v.e, v.sw, v.s, v.se};
    // With std::greater, index 4 holds the fifth largest of the nine, the median.
    std::nth_element(values.begin(), values.begin() + 4, values.end(), std::greater<>());
    return std::abs(values[4]);
}

int WorkGrid::NeighbourSum8(int x, int y) const
{
    const Window v = WindowAt(*this, x, y);
    return std::abs(v.nw + v.n + v.ne + v.w + v.e + v.sw + v.s + v.se);
}

int WorkGrid::And3x3(int x, int y) const
{
    const Window v = WindowAt(*this, x, y);
    return std::abs(v.nw & v.n & v.ne & v.w & v.c & v.e & v.sw & v.s & v.se);
}

// Integer division in C++ truncates toward zero: -5 / 4 is -1.
int WorkGrid::RowGradient(int x, int y) const
{
    const Window v = WindowAt(*this, x, y);
    // Dividing before the absolute value treats both signs alike: differences of -7 and 7 both
    // give 1.
    return std::abs(((v.sw + v.s + v.se) - (v.nw + v.n + v.ne)) / 4);
}

int WorkGrid::ColumnGradient(int x, int y) const
{
    const Window v = WindowAt(*this, x, y);
    return std::abs(((v.nw + v.w + v.sw) - (v.ne + v.e + v.se)) / 4);
}

}  // namespace imaging
