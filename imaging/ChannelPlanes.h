#pragma once

#include <cstdint>
#include <cstring>

namespace imaging {

// A run of pixels taken apart into its blue, green and red bytes, so that a
// loop over the run reads each channel from consecutive bytes and vectorises
// cheaply. Taking 3-byte pixels apart in a plain loop makes the compiler
// gather across whole vectors, which costs more than the arithmetic; the
// fixed 16-pixel patterns below map onto a few byte shuffles instead.
struct ChannelPlanes {
    static constexpr int Pixels = 64;
    std::uint8_t Blue[Pixels];
    std::uint8_t Green[Pixels];
    std::uint8_t Red[Pixels];
};

namespace planes {

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

inline Bytes16 Load(const std::uint8_t* bytes)
{
    Bytes16 v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

inline void Store(std::uint8_t* bytes, Bytes16 v)
{
    std::memcpy(bytes, &v, sizeof v);
}

}  // namespace planes

// Reads the 3 * ChannelPlanes::Pixels bytes of a run of pixels.
inline void SplitChannels(const std::uint8_t* pixels, ChannelPlanes& run)
{
    using planes::Bytes16;
    for (int k = 0; k < ChannelPlanes::Pixels / 16; ++k) {
        // 16 pixels in 48 bytes: a, b, c. The first 11 blues and greens and
        // the first 10 reds lie in a and b, the rest in c (indices of c
        // count from 16).
        const std::uint8_t* p = pixels + 48 * k;
        const Bytes16 a = planes::Load(p), b = planes::Load(p + 16), c = planes::Load(p + 32);
        const Bytes16 blue = __builtin_shufflevector(a, b, 0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 0, 0, 0, 0, 0);
        const Bytes16 green = __builtin_shufflevector(a, b, 1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 0, 0, 0, 0, 0);
        const Bytes16 red = __builtin_shufflevector(a, b, 2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 0, 0, 0, 0, 0, 0);
        planes::Store(run.Blue + 16 * k,
                      __builtin_shufflevector(blue, c, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17, 20, 23, 26, 29));
        planes::Store(run.Green + 16 * k,
                      __builtin_shufflevector(green, c, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 18, 21, 24, 27, 30));
        planes::Store(run.Red + 16 * k,
                      __builtin_shufflevector(red, c, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 19, 22, 25, 28, 31));
    }
}

// Writes each of ChannelPlanes::Pixels gray bytes into the three bytes of its
// pixel.
inline void SpreadGray(const std::uint8_t* gray, std::uint8_t* pixels)
{
    for (int k = 0; k < ChannelPlanes::Pixels / 16; ++k) {
        const planes::Bytes16 g = planes::Load(gray + 16 * k);
        std::uint8_t* p = pixels + 48 * k;
        planes::Store(p, __builtin_shufflevector(g, g, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5));
        planes::Store(p + 16, __builtin_shufflevector(g, g, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10));
        planes::Store(p + 32, __builtin_shufflevector(g, g, 10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15));
    }
}

}  // namespace imaging
