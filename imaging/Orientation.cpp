#include "imaging/Orientation.h"

#include "imaging/Bands.h"

#include <cstring>

namespace imaging {

PictureSize OrientedSize(int width, int height, int orientation)
{
    if (orientation >= 5)
        return {height, width};
    return {width, height};
}

// Pixel (x, y) of the destination is pixel (sx, sy) of the source, w x h.
void Orient(const ConstPixelRows& source, const PixelRows& destination, int orientation)
{
    const int w = source.Width, h = source.Height;
    RunBands(SplitIntoBands(destination.Height, destination.Width), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            std::uint8_t* to = destination.ScanLine(y);
            for (int x = 0; x < destination.Width; ++x) {
                int sx = x, sy = y;
                switch (orientation) {
                case 2: sx = w - 1 - x; break;
                case 3: sx = w - 1 - x; sy = h - 1 - y; break;
                case 4: sy = h - 1 - y; break;
                case 5: sx = y; sy = x; break;
                case 6: sx = y; sy = h - 1 - x; break;
                case 7: sx = w - 1 - y; sy = h - 1 - x; break;
                case 8: sx = w - 1 - y; sy = x; break;
                default: break;
                }
                std::memcpy(to + 3 * x, source.ScanLine(sy) + 3 * sx, 3);
            }
        }
    });
}

}  // namespace imaging
