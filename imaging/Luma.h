#pragma once

#include <cstdint>

namespace imaging {

// Gray level of a pixel: the exact value of 0.299 R + 0.587 G + 0.114 B with
// the weights taken as the nearest 64-bit doubles, truncated. Each double
// weight times 2^56 is an exact integer, so the sum is exact in 64 bits.
// The weights add up to just under 1: white gives 254, (v, v, v) gives v - 1.
inline int Luma(std::uint8_t blue, std::uint8_t green, std::uint8_t red)
{
    constexpr std::uint64_t RedWeight = 21545220617340452u;
    constexpr std::uint64_t GreenWeight = 42297807700263696u;
    constexpr std::uint64_t BlueWeight = 8214565720323785u;
    return static_cast<int>((RedWeight * red + GreenWeight * green + BlueWeight * blue) >> 56);
}

}  // namespace imaging
