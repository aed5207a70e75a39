// The five 3x3 filters. Each moves down the picture a row at a time and makes
// an output row from the three grid rows around it, in plain loops over the
// row that the compiler turns into vector code: mostly one value per column
// of the window first (its three cells combined), then one per pixel from
// three neighbouring columns. Each gives exactly what the window functions of
// WorkGrid give.
//
// The loops work on bytes and 16-bit sums: grid cells hold 0 to 255, a column
// sums to at most 765 and a window to at most 2295, so nothing is cut off,
// and narrow lanes put 16 or 32 pixels into one vector.
#include "imaging/WorkGrid.h"

#include "imaging/Vectorised.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace imaging {

namespace {

// Writes each pixel's value into its blue, green and red bytes.
BMPLAB_VECTORISED void WriteGray(std::uint8_t* p, const std::uint8_t* values, int width)
{
    for (int x = 0; x < width; ++x) {
        p[3 * x] = values[x];
        p[3 * x + 1] = values[x];
        p[3 * x + 2] = values[x];
    }
}

std::uint8_t Smallest(std::uint8_t a, std::uint8_t b, std::uint8_t c) { return std::min(a, std::min(b, c)); }
std::uint8_t Largest(std::uint8_t a, std::uint8_t b, std::uint8_t c) { return std::max(a, std::max(b, c)); }
std::uint8_t Middle(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// Copies grid cells, which hold 0 to 255, into bytes.
BMPLAB_VECTORISED void CellsToBytes(const std::int32_t* cells, std::uint8_t* bytes, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(cells[i]);
}

// The grid of a filter, filled one row ahead of its output pass, with the
// three grid rows around the output row copied into bytes. Output row y
// reads grid rows y - 1 to y + 1, and the picture row that it overwrites has
// been copied into the grid before, so the result is what filling the whole
// grid first would give.
class GridWindow {
public:
    // Rows y - 1, y and y + 1 of the grid, each from column -1 to Width.
    struct Rows {
        const std::uint8_t* above;
        const std::uint8_t* row;
        const std::uint8_t* below;
    };

    explicit GridWindow(const PixelRows& rows)
        : rows_(rows), above_(Span()), row_(Span()), below_(Span())
    {
        grid_.Resize(rows.Width, rows.Height);
        CopyRow(-1, row_);
        if (rows.Height > 0)
            grid_.FillRow(0, rows.ScanLine(0));
        CopyRow(0, below_);
    }

    // Moves down to output row y, the row after the last one.
    Rows Next(int y)
    {
        std::swap(above_, row_);
        std::swap(row_, below_);
        if (y + 1 < rows_.Height)
            grid_.FillRow(y + 1, rows_.ScanLine(y + 1));
        CopyRow(y + 1, below_);
        return {above_.data() + 1, row_.data() + 1, below_.data() + 1};
    }

private:
    std::size_t Span() const { return static_cast<std::size_t>(rows_.Width) + 2; }
    void CopyRow(int y, std::vector<std::uint8_t>& bytes) const
    {
        CellsToBytes(grid_.Row(y) - 1, bytes.data(), rows_.Width + 2);
    }

    const PixelRows& rows_;
    WorkGrid grid_;
    std::vector<std::uint8_t> above_, row_, below_;
};

}  // namespace

BMPLAB_VECTORISED void MeanFilter(const PixelRows& rows)
{
    GridWindow window(rows);
    std::vector<std::uint16_t> columnSums(rows.Width + 2);
    std::vector<std::uint8_t> values(rows.Width);
    for (int y = 0; y < rows.Height; ++y) {
        const auto [n, c, s] = window.Next(y);
        std::uint16_t* sum = columnSums.data() + 1;
        for (int x = -1; x <= rows.Width; ++x)
            sum[x] = static_cast<std::uint16_t>(n[x] + c[x] + s[x]);
        for (int x = 0; x < rows.Width; ++x)
            values[x] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(sum[x - 1] + sum[x] + sum[x + 1]) / 9);
        WriteGray(rows.ScanLine(y), values.data(), rows.Width);
    }
}

// The fifth largest of nine: with each column's three cells sorted, it is the
// median of the largest of the three column minima, the median of the three
// column medians and the smallest of the three column maxima.
BMPLAB_VECTORISED void MedianFilter(const PixelRows& rows)
{
    GridWindow window(rows);
    std::vector<std::uint8_t> columnLows(rows.Width + 2), columnMids(rows.Width + 2), columnHighs(rows.Width + 2);
    std::vector<std::uint8_t> values(rows.Width);
    for (int y = 0; y < rows.Height; ++y) {
        const auto [n, c, s] = window.Next(y);
        std::uint8_t* low = columnLows.data() + 1;
        std::uint8_t* mid = columnMids.data() + 1;
        std::uint8_t* high = columnHighs.data() + 1;
        for (int x = -1; x <= rows.Width; ++x) {
            low[x] = Smallest(n[x], c[x], s[x]);
            high[x] = Largest(n[x], c[x], s[x]);
        }
        for (int x = -1; x <= rows.Width; ++x)
            mid[x] = Middle(n[x], c[x], s[x]);
        for (int x = 0; x < rows.Width; ++x)
            values[x] = Middle(Largest(low[x - 1], low[x], low[x + 1]), Middle(mid[x - 1], mid[x], mid[x + 1]),
                               Smallest(high[x - 1], high[x], high[x + 1]));
        WriteGray(rows.ScanLine(y), values.data(), rows.Width);
    }
}

// RowGradient + ColumnGradient. A difference d divided by 4 with truncation
// toward zero has the absolute value |d| / 4, so each gradient is |d| >> 2.
BMPLAB_VECTORISED void EdgeFilter(const PixelRows& rows)
{
    GridWindow window(rows);
    std::vector<std::int16_t> columnSums(rows.Width + 2), columnDrops(rows.Width + 2);
    std::vector<std::uint8_t> values(rows.Width);
    for (int y = 0; y < rows.Height; ++y) {
        const auto [n, c, s] = window.Next(y);
        std::int16_t* sum = columnSums.data() + 1;
        std::int16_t* drop = columnDrops.data() + 1;
        for (int x = -1; x <= rows.Width; ++x) {
            sum[x] = static_cast<std::int16_t>(n[x] + c[x] + s[x]);
            drop[x] = static_cast<std::int16_t>(s[x] - n[x]);
        }
        for (int x = 0; x < rows.Width; ++x) {
            const auto rowDifference = static_cast<std::int16_t>(drop[x - 1] + drop[x] + drop[x + 1]);
            const auto columnDifference = static_cast<std::int16_t>(sum[x - 1] - sum[x + 1]);
            values[x] = static_cast<std::uint8_t>((std::abs(rowDifference) >> 2) + (std::abs(columnDifference) >> 2));
        }
        WriteGray(rows.ScanLine(y), values.data(), rows.Width);
    }
}

BMPLAB_VECTORISED void DilationFilter(const PixelRows& rows)
{
    GridWindow window(rows);
    std::vector<std::uint16_t> columnSums(rows.Width + 2);
    std::vector<std::uint8_t> values(rows.Width);
    for (int y = 0; y < rows.Height; ++y) {
        const auto [n, c, s] = window.Next(y);
        std::uint16_t* sum = columnSums.data() + 1;
        for (int x = -1; x <= rows.Width; ++x)
            sum[x] = static_cast<std::uint16_t>(n[x] + c[x] + s[x]);
        for (int x = 0; x < rows.Width; ++x)
            values[x] = static_cast<std::uint8_t>(
                std::min(static_cast<std::uint16_t>(sum[x - 1] + sum[x] + sum[x + 1] - c[x]), std::uint16_t{255}));
        WriteGray(rows.ScanLine(y), values.data(), rows.Width);
    }
}

BMPLAB_VECTORISED void ErosionFilter(const PixelRows& rows)
{
    GridWindow window(rows);
    std::vector<std::uint8_t> values(rows.Width);
    for (int y = 0; y < rows.Height; ++y) {
        const auto [n, c, s] = window.Next(y);
        for (int x = 0; x < rows.Width; ++x)
            values[x] = n[x - 1] & n[x] & n[x + 1] & c[x - 1] & c[x] & c[x + 1] & s[x - 1] & s[x] & s[x + 1];
        WriteGray(rows.ScanLine(y), values.data(), rows.Width);
    }
}

}  // namespace imaging
