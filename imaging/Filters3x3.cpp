// The five 3x3 filters. They share one frame, which moves down the picture
// (in place) or a part of it (from an unchanged source) a row at a time with
// the blue bytes of three picture rows (above, the row, below) in byte rows,
// and hands them to the filter's row kernel, which computes the row's values;
// the frame writes each value into the pixel's three bytes. The kernels are plain loops over the row that the compiler
// turns into vector code, on bytes and 16-bit sums: a window sums to at most
// 2295, so nothing is cut off, and narrow lanes put 16 or 32 pixels into one
// vector. Each gives exactly what the window functions of the tests' WorkGrid
// give.
#include "imaging/Filters3x3.h"

#include "imaging/Bands.h"
#include "imaging/Simd.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace imaging {

namespace {

// Computes values[x] for x = 0 to width - 1 from the blue bytes of the row
// above (n), the row (c) and the row below (s); each may be read from column
// -1 to width, outside the picture 0.
using RowKernel = void (*)(const std::uint8_t* n, const std::uint8_t* c, const std::uint8_t* s,
                           std::uint8_t* values, int width);

// Byte rows of blue bytes, each from column -1 to width with 0 at both ends.
class ByteRows {
public:
    ByteRows(int width, int count) : span_(static_cast<std::size_t>(width) + 2), bytes_(span_ * count, 0) {}
    // Column 0 of row i.
    std::uint8_t* Row(int i) { return bytes_.data() + span_ * i + 1; }

private:
    std::size_t span_;
    std::vector<std::uint8_t> bytes_;
};

// The frame: moves down rows first to last - 1 with the blue bytes of the
// row above, the row and the row below, hands them to the kernel and writes
// the row's values into its pixels. blue(y) gives the blue bytes of row y (y
// from first - 1 to last, in order) in a byte row that may be read from
// column -1 to width; pixelsOf(y) the pixels that row y's values go to.
template <RowKernel kernel, typename BlueOf, typename PixelsOf>
void FilterDown(int first, int last, int width, BlueOf blue, PixelsOf pixelsOf)
{
    std::vector<std::uint8_t> values(static_cast<std::size_t>(width));
    const std::uint8_t* above = blue(first - 1);
    const std::uint8_t* row = blue(first);
    for (int y = first; y < last; ++y) {
        const std::uint8_t* below = blue(y + 1);
        kernel(above, row, below, values.data(), width);
        WriteGray(pixelsOf(y), values.data(), width);
        above = row;
        row = below;
    }
}

// Filters the picture in place. Output row y reads the blue bytes of picture
// rows y - 1 to y + 1 as they were before any row was written: within a band,
// row y + 1 is taken before row y is written, and row y - 1 was kept from
// before; the rows on either side of each boundary between bands are kept
// before any band starts.
template <RowKernel kernel>
void FilterRows(const PixelRows& rows)
{
    const int width = rows.Width, height = rows.Height;
    const Bands bands = SplitIntoBands(height, width);

    // Rows First(i) - 1 and First(i) of every boundary i, and a row of zeros
    // for the rows outside the picture.
    ByteRows kept(width, 2 * bands.Count - 1);
    const std::uint8_t* const zeros = kept.Row(2 * bands.Count - 2);
    for (int i = 1; i < bands.Count; ++i) {
        TakeBlue(rows.ScanLine(bands.First(i) - 1), kept.Row(2 * i - 2), width, rows.Order);
        TakeBlue(rows.ScanLine(bands.First(i)), kept.Row(2 * i - 1), width, rows.Order);
    }
    const auto keptRow = [&](int y) -> const std::uint8_t* {
        for (int i = 1; i < bands.Count; ++i) {
            if (y == bands.First(i) - 1)
                return kept.Row(2 * i - 2);
            if (y == bands.First(i))
                return kept.Row(2 * i - 1);
        }
        return zeros;
    };

    RunBands(bands, [&](int first, int last) {
        ByteRows taken(width, 3);
        int next = 0;
        // The blue bytes of row y: taken from the picture inside the band,
        // in turn into the three rows, kept or zeros outside it.
        const auto blue = [&](int y) -> const std::uint8_t* {
            if (y < first || y >= last)
                return keptRow(y);
            std::uint8_t* row = taken.Row(next);
            next = (next + 1) % 3;
            TakeBlue(rows.ScanLine(y), row, width, rows.Order);
            return row;
        };
        FilterDown<kernel>(first, last, width, blue, [&](int y) { return rows.ScanLine(y); });
    });
}

// Filters part of source into the same part of result; source is only read,
// so any parts, in any order, give what filtering the whole in place gives.
// The part reads one column and one row around it, 0 outside the picture.
template <RowKernel kernel>
void FilterPart(const ConstPixelRows& source, const PixelRows& result, const PicturePart& part)
{
    const int width = part.Right - part.Left;
    if (width <= 0 || part.Bottom <= part.Top)
        return;
    const std::ptrdiff_t left = std::ptrdiff_t{3} * part.Left;
    const int blueByte = BlueByte(source.Order);
    // Three rows taken in turn, and a row of zeros.
    ByteRows taken(width, 4);
    const std::uint8_t* const zeros = taken.Row(3);
    int next = 0;
    const auto blue = [&](int y) -> const std::uint8_t* {
        if (y < 0 || y >= source.Height)
            return zeros;
        const std::uint8_t* pixels = source.ScanLine(y) + left;
        std::uint8_t* row = taken.Row(next);
        next = (next + 1) % 3;
        row[-1] = part.Left > 0 ? pixels[blueByte - 3] : 0;
        row[width] = part.Right < source.Width ? pixels[3 * std::ptrdiff_t{width} + blueByte] : 0;
        TakeBlue(pixels, row, width, source.Order);
        return row;
    };
    FilterDown<kernel>(part.Top, part.Bottom, width, blue, [&](int y) { return result.ScanLine(y) + left; });
}

std::uint8_t Smallest(std::uint8_t a, std::uint8_t b, std::uint8_t c) { return std::min(a, std::min(b, c)); }
std::uint8_t Largest(std::uint8_t a, std::uint8_t b, std::uint8_t c) { return std::max(a, std::max(b, c)); }
std::uint8_t Middle(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

BMPLAB_VECTORISED void MeanRow(const std::uint8_t* n, const std::uint8_t* c, const std::uint8_t* s,
                               std::uint8_t* values, int width)
{
    for (int x = 0; x < width; ++x) {
        const auto sum = static_cast<std::uint16_t>(n[x - 1] + n[x] + n[x + 1] + c[x - 1] + c[x] + c[x + 1]
                                                    + s[x - 1] + s[x] + s[x + 1]);
        values[x] = static_cast<std::uint8_t>(sum / 9);
    }
}

// The fifth largest of nine: with each column's three cells sorted, it is the
// middle of the largest of the three column minima, the middle of the three
// column middles and the smallest of the three column maxima.
BMPLAB_VECTORISED void MedianRow(const std::uint8_t* n, const std::uint8_t* c, const std::uint8_t* s,
                                 std::uint8_t* values, int width)
{
    for (int x = 0; x < width; ++x) {
        const std::uint8_t lows = Largest(Smallest(n[x - 1], c[x - 1], s[x - 1]), Smallest(n[x], c[x], s[x]),
                                          Smallest(n[x + 1], c[x + 1], s[x + 1]));
        const std::uint8_t middles = Middle(Middle(n[x - 1], c[x - 1], s[x - 1]), Middle(n[x], c[x], s[x]),
                                            Middle(n[x + 1], c[x + 1], s[x + 1]));
        const std::uint8_t highs = Smallest(Largest(n[x - 1], c[x - 1], s[x - 1]), Largest(n[x], c[x], s[x]),
                                            Largest(n[x + 1], c[x + 1], s[x + 1]));
        values[x] = Middle(lows, middles, highs);
    }
}

// RowGradient + ColumnGradient. A difference d divided by 4 with truncation
// toward zero has the absolute value |d| / 4, so each gradient is |d| >> 2.
BMPLAB_VECTORISED void EdgeRow(const std::uint8_t* n, const std::uint8_t* c, const std::uint8_t* s,
                               std::uint8_t* values, int width)
{
    for (int x = 0; x < width; ++x) {
        const auto rowDifference =
            static_cast<std::int16_t>((s[x - 1] + s[x] + s[x + 1]) - (n[x - 1] + n[x] + n[x + 1]));
        const auto columnDifference =
            static_cast<std::int16_t>((n[x - 1] + c[x - 1] + s[x - 1]) - (n[x + 1] + c[x + 1] + s[x + 1]));
        values[x] = static_cast<std::uint8_t>((std::abs(rowDifference) >> 2) + (std::abs(columnDifference) >> 2));
    }
}

BMPLAB_VECTORISED void DilationRow(const std::uint8_t* n, const std::uint8_t* c, const std::uint8_t* s,
                                   std::uint8_t* values, int width)
{
    for (int x = 0; x < width; ++x) {
        const auto sum = static_cast<std::uint16_t>(n[x - 1] + n[x] + n[x + 1] + c[x - 1] + c[x + 1] + s[x - 1]
                                                    + s[x] + s[x + 1]);
        values[x] = static_cast<std::uint8_t>(std::min(sum, std::uint16_t{255}));
    }
}

BMPLAB_VECTORISED void ErosionRow(const std::uint8_t* n, const std::uint8_t* c, const std::uint8_t* s,
                                  std::uint8_t* values, int width)
{
    for (int x = 0; x < width; ++x)
        values[x] = n[x - 1] & n[x] & n[x + 1] & c[x - 1] & c[x] & c[x + 1] & s[x - 1] & s[x] & s[x + 1];
}

}  // namespace

void MeanFilter(const PixelRows& rows) { FilterRows<MeanRow>(rows); }
void MedianFilter(const PixelRows& rows) { FilterRows<MedianRow>(rows); }
void EdgeFilter(const PixelRows& rows) { FilterRows<EdgeRow>(rows); }
void DilationFilter(const PixelRows& rows) { FilterRows<DilationRow>(rows); }
void ErosionFilter(const PixelRows& rows) { FilterRows<ErosionRow>(rows); }

void MeanFilterPart(const ConstPixelRows& source, const PixelRows& result, const PicturePart& part)
{
    FilterPart<MeanRow>(source, result, part);
}
void MedianFilterPart(const ConstPixelRows& source, const PixelRows& result, const PicturePart& part)
{
    FilterPart<MedianRow>(source, result, part);
}
void EdgeFilterPart(const ConstPixelRows& source, const PixelRows& result, const PicturePart& part)
{
    FilterPart<EdgeRow>(source, result, part);
}
void DilationFilterPart(const ConstPixelRows& source, const PixelRows& result, const PicturePart& part)
{
    FilterPart<DilationRow>(source, result, part);
}
void ErosionFilterPart(const ConstPixelRows& source, const PixelRows& result, const PicturePart& part)
{
    FilterPart<ErosionRow>(source, result, part);
}

}  // namespace imaging
