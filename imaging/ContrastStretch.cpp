#include "imaging/ContrastStretch.h"

#include "imaging/PointOperations.h"

#include <array>
#include <cstdint>

namespace imaging {

namespace {

using StretchTable = std::array<std::uint8_t, 256>;

// StretchValue for every channel value, about one mean.
StretchTable StretchTableFor(int mean)
{
    StretchTable table;
    for (int t = 0; t < 256; ++t)
        table[t] = static_cast<std::uint8_t>(StretchValue(t, mean));
    return table;
}

// The truncated average; 0 for a picture without pixels. 64-bit sums cannot
// overflow for any picture size.
int MeanOf(std::uint64_t sum, std::uint64_t count)
{
    return count == 0 ? 0 : static_cast<int>(sum / count);
}

std::uint64_t PixelCount(const PixelRows& rows)
{
    return static_cast<std::uint64_t>(rows.Width) * static_cast<std::uint64_t>(rows.Height);
}

}  // namespace

void ColourContrast(const PixelRows& rows)
{
    std::uint64_t blueSum = 0, greenSum = 0, redSum = 0;
    for (int y = 0; y < rows.Height; ++y) {
        const std::uint8_t* p = rows.ScanLine(y);
        for (int x = 0; x < rows.Width; ++x, p += 3) {
            blueSum += p[0];
            greenSum += p[1];
            redSum += p[2];
        }
    }

    const std::uint64_t count = PixelCount(rows);
    const StretchTable blue = StretchTableFor(MeanOf(blueSum, count));
    const StretchTable green = StretchTableFor(MeanOf(greenSum, count));
    const StretchTable red = StretchTableFor(MeanOf(redSum, count));

    for (int y = 0; y < rows.Height; ++y) {
        std::uint8_t* p = rows.ScanLine(y);
        for (int x = 0; x < rows.Width; ++x, p += 3) {
            p[0] = blue[p[0]];
            p[1] = green[p[1]];
            p[2] = red[p[2]];
        }
    }
}

void GrayContrast(const PixelRows& rows)
{
    Grayscale(rows);

    std::uint64_t sum = 0;
    for (int y = 0; y < rows.Height; ++y) {
        const std::uint8_t* p = rows.ScanLine(y);
        for (int x = 0; x < rows.Width; ++x, p += 3)
            sum += p[0];
    }

    const StretchTable gray = StretchTableFor(MeanOf(sum, PixelCount(rows)));

    for (int y = 0; y < rows.Height; ++y) {
        std::uint8_t* p = rows.ScanLine(y);
        for (int x = 0; x < rows.Width; ++x, p += 3) {
            const std::uint8_t g = gray[p[0]];
            p[0] = g;
            p[1] = g;
            p[2] = g;
        }
    }
}

}  // namespace imaging
