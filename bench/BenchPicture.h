#pragma once

#include "imaging/PixelRows.h"

#include <cstdint>
#include <cstring>
#include <vector>

// A 4000 x 3000 picture of varied colours, rows 4-byte aligned as in a
// bitmap, and a working copy of it that each timed step starts from.
struct BenchPicture {
    static constexpr int Width = 4000;
    static constexpr int Height = 3000;
    static constexpr std::ptrdiff_t Stride = (Width * 3 + 3) / 4 * 4;

    std::vector<std::uint8_t> Source = std::vector<std::uint8_t>(Stride * Height);
    std::vector<std::uint8_t> Work = std::vector<std::uint8_t>(Stride * Height);

    BenchPicture()
    {
        std::uint32_t state = 12345;
        for (auto& byte : Source) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(state >> 24);
        }
    }

    // The working copy, as the operation frame makes it.
    imaging::PixelRows CopyToWork()
    {
        std::memcpy(Work.data(), Source.data(), Source.size());
        return {Work.data(), Stride, Width, Height};
    }
};
