#pragma once

#include <cstdint>

namespace imaging {

// Gray level of a pixel: the exact value of 0.299 R + 0.587 G + 0.114 B with
// the weights taken as the nearest 64-bit doubles, truncated. Each double
// weight times 2^56 is an exact integer W, so the gray level is
// (Wr R + Wg G + Wb B) >> 56. The weights add up to just under 1: white gives
// 254, and (v, v, v) gives v - 1.
//
// The doubles differ from the decimal weights by exactly
//   Wr = 2^56 0.299 - 108/125,  Wg = 2^56 0.587 - 304/125,  Wb = 2^56 0.114 + 37/125,
// so the 64-bit sum is 2^56 D / 1000 - (108 R + 304 G - 37 B) / 125 with
// D = 299 R + 587 G + 114 B. The second term is below 900, far less than one
// step of D / 1000: it only matters when D is a multiple of 1000, and then it
// takes the sum just under that integer exactly when 108 R + 304 G > 37 B.
// Hence the gray level is (D - below) / 1000, below being that comparison.
//
// The division is done without dividing, in 16-bit arithmetic, so that a
// loop over pixels vectorises 16 lanes wide: a cheap estimate (weights in
// 256ths) is within one of the answer, the remainder D - below - 1000
// estimate then lies in -1000..1999, which 16 bits hold exactly even though
// D itself does not fit, and the remainder says whether to step up or down.
inline int Luma(std::uint32_t blue, std::uint32_t green, std::uint32_t red)
{
    using std::uint16_t;
    const uint16_t estimate = static_cast<uint16_t>(77 * red + 150 * green + 29 * blue) >> 8;
    // 108 R + 304 G > 37 B, divided by 4 so that it fits 16 bits.
    const uint16_t below = static_cast<uint16_t>(27 * red + 76 * green) > (static_cast<uint16_t>(37 * blue) >> 2);
    const auto remainder = static_cast<std::int16_t>(299 * red + 587 * green + 114 * blue - below - 1000 * estimate);
    return estimate + (remainder >= 1000) - (remainder < 0);
}

}  // namespace imaging
