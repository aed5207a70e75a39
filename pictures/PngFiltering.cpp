#include "pictures/PngFiltering.h"

#include <cstdlib>

namespace pictures {
namespace {

enum Filter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

constexpr std::size_t PixelBytes = 3;

// A byte less its prediction from the byte a pixel to the left, the one
// above, and the one above that left one (each 0 past the picture).
template <Filter F>
inline std::uint8_t Filtered(int value, int left, int up, int upLeft)
{
    int prediction = 0;
    if constexpr (F == Sub)
        prediction = left;
    if constexpr (F == Up)
        prediction = up;
    if constexpr (F == Average)
        prediction = (left + up) >> 1;
    if constexpr (F == Paeth) {
        const int p = left + up - upLeft;
        const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
        prediction = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
    }
    return static_cast<std::uint8_t>(value - prediction);
}

// Calls each(i, filtered byte i) for the row's bytes filtered by F: the
// first pixel, which has none to its left, apart, so that the loop over the
// others has no branch and the compiler makes it vector code.
template <Filter F, typename Each>
inline void ForEachFiltered(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, Each each)
{
    for (std::size_t i = 0; i < PixelBytes; ++i)
        each(i, Filtered<F>(row[i], 0, above[i], 0));
    for (std::size_t i = PixelBytes; i < bytes; ++i)
        each(i, Filtered<F>(row[i], row[i - PixelBytes], above[i], above[i - PixelBytes]));
}

// The sum of the magnitudes of the row's bytes filtered by F, read as signed.
template <Filter F>
std::uint64_t Cost(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes)
{
    std::uint64_t sum = 0;
    ForEachFiltered<F>(row, above, bytes, [&sum](std::size_t, std::uint8_t filtered) {
        const int value = static_cast<std::int8_t>(filtered);
        sum += static_cast<std::uint64_t>(value < 0 ? -value : value);
    });
    return sum;
}

template <Filter F>
void Write(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, std::uint8_t* out)
{
    out[0] = F;
    ForEachFiltered<F>(row, above, bytes, [out](std::size_t i, std::uint8_t filtered) { out[1 + i] = filtered; });
}

}  // namespace

void RgbOfBgr(const std::uint8_t* bgr, std::uint8_t* rgb, int width)
{
    for (int x = 0; x < width; ++x, bgr += 3, rgb += 3) {
        rgb[0] = bgr[2];
        rgb[1] = bgr[1];
        rgb[2] = bgr[0];
    }
}

void FilterRow(const std::uint8_t* rgb, const std::uint8_t* above, int width, std::uint8_t* out)
{
    const std::size_t bytes = PixelBytes * width;
    const std::uint64_t costs[] = {Cost<None>(rgb, above, bytes), Cost<Sub>(rgb, above, bytes), Cost<Up>(rgb, above, bytes),
                          Cost<Average>(rgb, above, bytes), Cost<Paeth>(rgb, above, bytes)};
    int best = 0;
    for (int filter = 1; filter < 5; ++filter)
        if (costs[filter] < costs[best])
            best = filter;
    switch (best) {
    case None: Write<None>(rgb, above, bytes, out); return;
    case Sub: Write<Sub>(rgb, above, bytes, out); return;
    case Up: Write<Up>(rgb, above, bytes, out); return;
    case Average: Write<Average>(rgb, above, bytes, out); return;
    default: Write<Paeth>(rgb, above, bytes, out); return;
    }
}

}  // namespace pictures
