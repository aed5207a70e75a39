#include "pictures/PngFiltering.h"

#include <cstdlib>

namespace pictures {
namespace {

enum Filter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

constexpr std::size_t PixelBytes = 3;

template <Filter F>
inline std::uint8_t Filtered(const std::uint8_t* row, const std::uint8_t* above, std::size_t i)
{
    const int left = i >= PixelBytes ? row[i - PixelBytes] : 0;
    const int up = above[i];
    int prediction = 0;
    if constexpr (F == Sub)
        prediction = left;
    if constexpr (F == Up)
        prediction = up;
    if constexpr (F == Average)
        prediction = (left + up) >> 1;
    if constexpr (F == Paeth) {
        const int upLeft = i >= PixelBytes ? above[i - PixelBytes] : 0;
        const int p = left + up - upLeft;
        const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
        prediction = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
    }
    return static_cast<std::uint8_t>(row[i] - prediction);
}

// The sum of the magnitudes of the row's bytes filtered by F, read as signed.
template <Filter F>
long Cost(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes)
{
    long sum = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        const int value = static_cast<std::int8_t>(Filtered<F>(row, above, i));
        sum += value < 0 ? -value : value;
    }
    return sum;
}

template <Filter F>
void Write(const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, std::uint8_t* out)
{
    out[0] = F;
    for (std::size_t i = 0; i < bytes; ++i)
        out[1 + i] = Filtered<F>(row, above, i);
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
    const long costs[] = {Cost<None>(rgb, above, bytes), Cost<Sub>(rgb, above, bytes), Cost<Up>(rgb, above, bytes),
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
