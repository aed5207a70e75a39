#pragma once

// The one place for what the pixel work takes from the processor beyond
// plain C++: byte shuffles, saturating byte arithmetic, and loops built once
// per processor (target_clones). Each function keeps its plain loop beside
// the fast one and gives the same bytes either way. BMPLAB_PLAIN_KERNELS
// builds the plain loops alone: the CMake option of that name sets it, and so
// does the configure check when the compiler lacks any of these.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Marks a hot pixel loop to be built twice, for AVX2 and for the baseline
// processor; the program picks the right one when it starts. Only integer
// arithmetic is vectorised, so both give the same bytes.
#if BMPLAB_PLAIN_KERNELS
#define BMPLAB_VECTORISED
#else
#define BMPLAB_VECTORISED __attribute__((target_clones("avx2", "default")))
#endif

namespace imaging {

// A run of pixels taken apart into its blue, green and red bytes, so that a
// loop over the run reads each channel from consecutive bytes and vectorises
// cheaply. Taking 3-byte pixels apart in a plain loop makes the compiler
// gather across whole vectors, which costs more than the arithmetic; fixed
// 16-pixel shuffles do it in a few instructions.
struct ChannelPlanes {
    static constexpr int Pixels = 64;
    std::uint8_t Blue[Pixels];
    std::uint8_t Green[Pixels];
    std::uint8_t Red[Pixels];
};

#if !BMPLAB_PLAIN_KERNELS
namespace simd {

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

// The blue, green and red bytes of 16 pixels in 48 bytes a, b, c. The first
// 11 blues and greens and the first 10 reds lie in a and b, the rest in c
// (indices of c count from 16).
inline Bytes16 Blue16(Bytes16 a, Bytes16 b, Bytes16 c)
{
    const Bytes16 ab = __builtin_shufflevector(a, b, 0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 0, 0, 0, 0, 0);
    return __builtin_shufflevector(ab, c, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17, 20, 23, 26, 29);
}
inline Bytes16 Green16(Bytes16 a, Bytes16 b, Bytes16 c)
{
    const Bytes16 ab = __builtin_shufflevector(a, b, 1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 0, 0, 0, 0, 0);
    return __builtin_shufflevector(ab, c, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 18, 21, 24, 27, 30);
}
inline Bytes16 Red16(Bytes16 a, Bytes16 b, Bytes16 c)
{
    const Bytes16 ab = __builtin_shufflevector(a, b, 2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 0, 0, 0, 0, 0, 0);
    return __builtin_shufflevector(ab, c, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 19, 22, 25, 28, 31);
}

// 16 gray bytes g into the 48 bytes of their pixels.
inline void Spread16(Bytes16 g, std::uint8_t* p)
{
    Store(p, __builtin_shufflevector(g, g, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5));
    Store(p + 16, __builtin_shufflevector(g, g, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10));
    Store(p + 32, __builtin_shufflevector(g, g, 10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15));
}

}  // namespace simd
#endif

// Reads the 3 * ChannelPlanes::Pixels bytes of a run of pixels. Inline, so
// that it is built into the caller's per-processor loop.
inline void SplitChannels(const std::uint8_t* pixels, ChannelPlanes& run)
{
#if BMPLAB_PLAIN_KERNELS
    for (int i = 0; i < ChannelPlanes::Pixels; ++i) {
        run.Blue[i] = pixels[3 * i];
        run.Green[i] = pixels[3 * i + 1];
        run.Red[i] = pixels[3 * i + 2];
    }
#else
    for (int k = 0; k < ChannelPlanes::Pixels / 16; ++k) {
        const std::uint8_t* p = pixels + 48 * k;
        const simd::Bytes16 a = simd::Load(p), b = simd::Load(p + 16), c = simd::Load(p + 32);
        simd::Store(run.Blue + 16 * k, simd::Blue16(a, b, c));
        simd::Store(run.Green + 16 * k, simd::Green16(a, b, c));
        simd::Store(run.Red + 16 * k, simd::Red16(a, b, c));
    }
#endif
}

// Writes each of ChannelPlanes::Pixels gray bytes into the three bytes of its
// pixel.
inline void SpreadGray(const std::uint8_t* gray, std::uint8_t* pixels)
{
#if BMPLAB_PLAIN_KERNELS
    for (int i = 0; i < ChannelPlanes::Pixels; ++i)
        pixels[3 * i] = pixels[3 * i + 1] = pixels[3 * i + 2] = gray[i];
#else
    for (int k = 0; k < ChannelPlanes::Pixels / 16; ++k)
        simd::Spread16(simd::Load(gray + 16 * k), pixels + 48 * k);
#endif
}

// Copies the blue byte of each of width pixels into blue.
void TakeBlue(const std::uint8_t* pixels, std::uint8_t* blue, int width);

// Writes each of width gray bytes into the three bytes of its pixel.
void WriteGray(std::uint8_t* pixels, const std::uint8_t* gray, int width);

// Replaces each of count bytes, byte i being of channel i % 3, by
// StretchValue of it about its channel's mean.
void StretchBytes(std::uint8_t* bytes, std::size_t count, const std::array<int, 3>& means);

}  // namespace imaging
