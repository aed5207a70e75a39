/*
 * Turns the byte-by-byte distance between two pictures into a visible picture, in bands of rows.
 */
#include "imaging/Difference.h"

#include "imaging/Bands.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace imaging {

void ShowDifference(const ConstPixelRows& before, const ConstPixelRows& after, const PixelRows& out)
{
    RunBands(SplitIntoBands(out.Height, out.Width), [&](int first, int last) {
        const std::ptrdiff_t bytes = 3 * std::ptrdiff_t{out.Width};
        for (int y = first; y < last; ++y) {
            const std::uint8_t* a = before.ScanLine(y);
            const std::uint8_t* b = after.ScanLine(y);
            std::uint8_t* o = out.ScanLine(y);
            for (std::ptrdiff_t i = 0; i < bytes; ++i) {
                const int d = std::abs(a[i] - b[i]);
                // d = 1 gives 64 + 318 / 255 = 65 and d = 255 gives 64 + 191 = 255, so any nonzero
                // difference lands in 65..255.
                o[i] = static_cast<std::uint8_t>(d == 0 ? 0 : 64 + (191 * d + 127) / 255);
            }
        }
    });
}

}  // namespace imaging
