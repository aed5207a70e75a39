#pragma once

#include "platform/TBitmap.h"

#include <cstdint>
#include <utility>

// A picture of varied colours, the same for every size and seed.
inline TBitmap BenchPictureOf(int width, int height, std::uint32_t seed = 12345)
{
    PixelBuffer pixels(width, height);
    std::uint32_t state = seed;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = pixels.Rows().ScanLine(y);
        for (int x = 0; x < width * 3; ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = static_cast<std::uint8_t>(state >> 24);
        }
    }
    pixels.ClearPadding();
    return TBitmap(std::move(pixels));
}
