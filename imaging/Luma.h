#pragma once

#include <cstdint>

namespace imaging {

// Gray level of a pixel: the exact value of 0.299 R + 0.587 G + 0.114 B with
// the weights taken as the nearest 64-bit doubles, truncated. Each double
// weight times 2^56 is an exact integer W, so the gray level is
// (Wr R + Wg G + Wb B) >> 56. The weights add up to just under 1: white gives
// 254, and (v, v, v) gives v - 1.
//
// The 64-bit sum is formed here from 32-bit pieces so that a loop over a row
// vectorises: W = H 2^32 + M 2^16 + N, and the carries of the lower pieces
// are added in order. Each step only drops bits that cannot reach bit 56.
inline int Luma(std::uint32_t blue, std::uint32_t green, std::uint32_t red)
{
    constexpr std::uint64_t Red = 21545220617340452u;
    constexpr std::uint64_t Green = 42297807700263696u;
    constexpr std::uint64_t Blue = 8214565720323785u;
    constexpr auto High = [](std::uint64_t w) { return static_cast<std::uint32_t>(w >> 32); };
    constexpr auto Middle = [](std::uint64_t w) { return static_cast<std::uint32_t>((w >> 16) & 0xFFFF); };
    constexpr auto Low = [](std::uint64_t w) { return static_cast<std::uint32_t>(w & 0xFFFF); };

    const std::uint32_t low = Low(Red) * red + Low(Green) * green + Low(Blue) * blue;
    const std::uint32_t middle = Middle(Red) * red + Middle(Green) * green + Middle(Blue) * blue + (low >> 16);
    const std::uint32_t high = High(Red) * red + High(Green) * green + High(Blue) * blue + (middle >> 16);
    return static_cast<int>(high >> 24);
}

}  // namespace imaging
