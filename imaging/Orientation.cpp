#include "imaging/Orientation.h"

#include "imaging/Bands.h"

#include <cstddef>
#include <cstring>

namespace imaging {

namespace {

// Where pixel (x, y) of the destination comes from in a source of w x h:
// (X0 + x * XPerX + y * XPerY, Y0 + x * YPerX + y * YPerY), the origin
// given as 0 or the last column or row.
struct SourceWalk {
    bool X0Last, Y0Last;
    int XPerX, XPerY, YPerX, YPerY;
};

constexpr SourceWalk Walks[] = {
    {false, false, 1, 0, 0, 1},    // 1: as stored
    {true, false, -1, 0, 0, 1},    // 2: mirrored left to right
    {true, true, -1, 0, 0, -1},    // 3: half round
    {false, true, 1, 0, 0, -1},    // 4: mirrored top to bottom
    {false, false, 0, 1, 1, 0},    // 5: along the diagonal from the top left
    {false, true, 0, 1, -1, 0},    // 6: a quarter clockwise
    {true, true, 0, -1, -1, 0},    // 7: along the other diagonal
    {true, false, 0, -1, 1, 0},    // 8: a quarter counter-clockwise
};

}  // namespace

PictureSize OrientedSize(int width, int height, int orientation)
{
    if (orientation >= 5)
        return {height, width};
    return {width, height};
}

void Orient(const ConstPixelRows& source, const PixelRows& destination, int orientation)
{
    const SourceWalk& walk = Walks[orientation >= 1 && orientation <= 8 ? orientation - 1 : 0];
    const std::uint8_t* const origin =
        source.ScanLine(walk.Y0Last ? source.Height - 1 : 0) + 3 * std::ptrdiff_t{walk.X0Last ? source.Width - 1 : 0};
    const std::ptrdiff_t stepPerX = 3 * walk.XPerX + source.Stride * walk.YPerX;
    const std::ptrdiff_t stepPerY = 3 * walk.XPerY + source.Stride * walk.YPerY;
    RunBands(SplitIntoBands(destination.Height, destination.Width), [&](int first, int last) {
        for (int y = first; y < last; ++y) {
            const std::uint8_t* from = origin + stepPerY * y;
            std::uint8_t* to = destination.ScanLine(y);
            for (std::ptrdiff_t x = 0; x < destination.Width; ++x, from += stepPerX)
                std::memcpy(to + 3 * x, from, 3);
        }
    });
}

}  // namespace imaging
