#pragma once

#include "imaging/PixelRows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

// The plain definition of the 3x3 filters' values: a grid of one 32-bit cell
// per pixel, filled from the pixel's blue byte, read by column x and row y
// through the window functions. The filters themselves (Filters3x3.h) compute
// the same values on bytes, and the tests hold them against these.
//
// The window of a pixel reaches one row up and one row down, so a pass down
// the picture needs three rows: the grid keeps three, and row y replaces row
// y - 3 when it is filled. Cells outside the picture, on every
// side, read as 0, so a result never depends on an earlier picture.
class WorkGrid {
public:
    // Starts on a picture of width x height, with no row filled.
    void Resize(int width, int height);
    // Copies the blue byte of each pixel of picture row y into grid row y.
    void FillRow(int y, const std::uint8_t* pixels);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // The cells of row y, from column -1 to Width (both 0); all 0 for a row
    // outside the picture. A row inside must be one of the last three filled.
    const std::int32_t* Row(int y) const { return cells_.data() + Offset(y); }
    std::int32_t Cell(int x, int y) const { return Row(y)[x]; }

    // The window functions of pixel (x, y), whose rows y - 1 to y + 1 are
    // held. Each returns the absolute value of its result.
    int Mean3x3(int x, int y) const;        // sum of the nine cells / 9
    int Median3x3(int x, int y) const;      // fifth largest of the nine
    int NeighbourSum8(int x, int y) const;  // sum of the eight around the centre
    int And3x3(int x, int y) const;         // bitwise AND of the nine
    int RowGradient(int x, int y) const;    // (row below - row above) / 4
    int ColumnGradient(int x, int y) const; // (left column - right column) / 4

private:
    // Where column 0 of row y lies: rows of the picture take turns in three
    // slots, and every row outside it reads a fourth slot of zeros.
    std::size_t Offset(int y) const
    {
        const int slot = y < 0 || y >= height_ ? 3 : y % 3;
        return static_cast<std::size_t>(slot) * (static_cast<std::size_t>(width_) + 2) + 1;
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::int32_t> cells_;
};

}  // namespace imaging
