#include "imaging/Halving.h"

#include "imaging/Bands.h"

#include <cstddef>
#include <cstdint>

namespace imaging {

namespace {

// Rows first to last - 1 of half, from rows 2 first to 2 last (or the
// source's end) of source.
void HalveRows(const ConstPixelRows& source, const PixelRows& half, int first, int last)
{
    const std::ptrdiff_t width = half.Width;
    for (int y = first; y < last; ++y) {
        const std::uint8_t* top = source.ScanLine(2 * y);
        const bool pairOfRows = 2 * y + 1 < source.Height;
        const std::uint8_t* bottom = pairOfRows ? source.ScanLine(2 * y + 1) : top;
        std::uint8_t* out = half.ScanLine(y);
        for (std::ptrdiff_t x = 0; x < width; ++x) {
            const bool pairOfColumns = 2 * x + 1 < source.Width;
            const std::ptrdiff_t left = 6 * x, right = pairOfColumns ? left + 3 : left;
            const int pixels = (pairOfRows ? 2 : 1) * (pairOfColumns ? 2 : 1);
            for (int c = 0; c < 3; ++c) {
                int sum = top[left + c] + top[right + c] + bottom[left + c] + bottom[right + c];
                // A block cut short counted its pixels twice over: 4 / pixels.
                sum = sum * pixels / 4;
                out[3 * x + c] = static_cast<std::uint8_t>((sum + pixels / 2) / pixels);
            }
        }
    }
}

}  // namespace

void HalvePicture(const ConstPixelRows& source, const PixelRows& half)
{
    RunBands(SplitIntoBands(half.Height, half.Width),
             [&](int first, int last) { HalveRows(source, half, first, last); });
}

}  // namespace imaging
