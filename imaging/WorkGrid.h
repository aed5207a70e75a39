#pragma once

#include "imaging/PixelRows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imaging {

// The grid of integers that the 3x3 filters work through: one 32-bit cell per
// pixel, filled from the pixel's blue byte. A ring of cells one step outside
// the picture is kept at 0, so every window of a pixel lies in the grid and
// its neighbours beyond the border count as 0 on every side.
class WorkGrid {
public:
    // Takes the picture's size and copies the blue byte of every pixel.
    void Fill(const PixelRows& rows);

    // The same, a row at a time: Resize, then FillRow for every row.
    void Resize(int width, int height);
    void FillRow(int y, const std::uint8_t* pixels);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // The cells of row y, for y from -1 to Height; the pointer is at column 0
    // and columns -1 and Width may be read as well (they are 0).
    const std::int32_t* Row(int y) const
    {
        return cells_.data() + static_cast<std::size_t>(y + 1) * Pitch() + 1;
    }
    std::int32_t Cell(int x, int y) const { return Row(y)[x]; }

    // The window functions of pixel (x, y), inside the picture. Each returns
    // the absolute value of its result.
    int Mean3x3(int x, int y) const;        // sum of the nine cells / 9
    int Median3x3(int x, int y) const;      // fifth largest of the nine
    int NeighbourSum8(int x, int y) const;  // sum of the eight around the centre
    int And3x3(int x, int y) const;         // bitwise AND of the nine
    int RowGradient(int x, int y) const;    // (row below - row above) / 4
    int ColumnGradient(int x, int y) const; // (left column - right column) / 4

private:
    std::size_t Pitch() const { return static_cast<std::size_t>(width_) + 2; }
    std::int32_t* MutableRow(int y) { return const_cast<std::int32_t*>(Row(y)); }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::int32_t> cells_;
};

// The one grid of the process, which every filter below fills and reads.
// It keeps its room between filters; like the window, it is for one thread.
WorkGrid& TheWorkGrid();

// The 3x3 filters. Each fills TheWorkGrid() from the picture's blue bytes,
// then writes one value into the blue, green and red bytes of every pixel:
void MeanFilter(const PixelRows& rows);     // Mean3x3
void MedianFilter(const PixelRows& rows);   // Median3x3
void EdgeFilter(const PixelRows& rows);     // RowGradient + ColumnGradient
void DilationFilter(const PixelRows& rows); // min(NeighbourSum8, 255)
void ErosionFilter(const PixelRows& rows);  // And3x3

}  // namespace imaging
