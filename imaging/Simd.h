#pragma once

// The one place for what the pixel work takes from the processor beyond
// plain C++: byte shuffles, saturating byte arithmetic, and loops built once
// per processor (target_clones). Each function keeps its plain loop beside
// the fast one and gives the same bytes either way. BMPLAB_PLAIN_KERNELS
// builds the plain loops alone: the CMake option of that name sets it, and so
// does the configure check when the compiler lacks any of these.

#include "imaging/PixelRows.h"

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
// gather across whole vectors, which costs more than the arithmetic; a blend
// and one fixed shuffle per channel do it for 32 pixels.
// The planes hold bytes 0, 1 and 2 of each pixel, named for the default
// order; Plane<Byte>() is the plane of a byte given by number, for a loop
// that reads the channels in either order.
struct ChannelPlanes {
    static constexpr int Pixels = 64;
    std::uint8_t Blue[Pixels];
    std::uint8_t Green[Pixels];
    std::uint8_t Red[Pixels];

    template <int Byte>
    const std::uint8_t* Plane() const
    {
        static_assert(Byte >= 0 && Byte <= 2);
        return Byte == 0 ? Blue : (Byte == 1 ? Green : Red);
    }
};

#if !BMPLAB_PLAIN_KERNELS
namespace simd {

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Bytes32 = std::uint8_t __attribute__((vector_size(32)));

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

inline void Store(std::uint8_t* bytes, const Bytes32& v)
{
    std::memcpy(bytes, &v, sizeof v);
}

// 32 pixels are taken as two blocks of 16 (48 bytes each) side by side: lane
// 0 of a vector holds 16 bytes of the first block, lane 1 the same 16 bytes
// of the second, so that every shuffle below stays within its lane and costs
// one instruction for both blocks. Vectors of 32 bytes are passed by
// reference: by value, their calling convention would differ between the
// processors a loop is built for.
inline void LoadLanes(const std::uint8_t* p, Bytes32& v)
{
    v = __builtin_shufflevector(Load(p), Load(p + 48), 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
}

inline void StoreLanes(std::uint8_t* p, const Bytes32& v)
{
    Store(p, __builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    Store(p + 48, __builtin_shufflevector(v, v, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31));
}

// The 96 bytes of 32 pixels from p, as bytes 0..15 (a), 16..31 (b) and
// 32..47 (c) of each block.
struct Pixels32 {
    Bytes32 a, b, c;
    explicit Pixels32(const std::uint8_t* p)
    {
        LoadLanes(p, a);
        LoadLanes(p + 16, b);
        LoadLanes(p + 32, c);
    }
};

// Writes the 32 bytes of channel K of the block's pixels, in order, to out.
// Byte j of a, b and c is of channel j % 3, (j + 1) % 3 and (j + 2) % 3: the
// three together hold each channel at every position j exactly once. Picking,
// at each j, the one that holds channel K there gathers the 16 bytes of K,
// byte (3i + K) % 16 being that of pixel i; one shuffle puts them in order.
template <int K>
inline void StoreChannel(const Pixels32& block, std::uint8_t* out)
{
    constexpr Bytes32 phase = {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0,
                               0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0};
    constexpr std::uint8_t fromA = K, fromB = (K + 2) % 3;
    const Bytes32 gathered = phase == fromA ? block.a : (phase == fromB ? block.b : block.c);
    Store(out, __builtin_shufflevector(gathered, gathered, (3 * 0 + K) % 16, (3 * 1 + K) % 16, (3 * 2 + K) % 16,
                                       (3 * 3 + K) % 16, (3 * 4 + K) % 16, (3 * 5 + K) % 16, (3 * 6 + K) % 16,
                                       (3 * 7 + K) % 16, (3 * 8 + K) % 16, (3 * 9 + K) % 16, (3 * 10 + K) % 16,
                                       (3 * 11 + K) % 16, (3 * 12 + K) % 16, (3 * 13 + K) % 16,
                                       (3 * 14 + K) % 16, (3 * 15 + K) % 16, 16 + (3 * 0 + K) % 16,
                                       16 + (3 * 1 + K) % 16, 16 + (3 * 2 + K) % 16, 16 + (3 * 3 + K) % 16,
                                       16 + (3 * 4 + K) % 16, 16 + (3 * 5 + K) % 16, 16 + (3 * 6 + K) % 16,
                                       16 + (3 * 7 + K) % 16, 16 + (3 * 8 + K) % 16, 16 + (3 * 9 + K) % 16,
                                       16 + (3 * 10 + K) % 16, 16 + (3 * 11 + K) % 16, 16 + (3 * 12 + K) % 16,
                                       16 + (3 * 13 + K) % 16, 16 + (3 * 14 + K) % 16, 16 + (3 * 15 + K) % 16));
}

// The 32 gray bytes from gray into the 96 bytes of their pixels from p: byte
// j of a block is the gray level of its pixel j / 3.
inline void Spread32(const std::uint8_t* gray, std::uint8_t* p)
{
    Bytes32 g;
    std::memcpy(&g, gray, sizeof g);
    StoreLanes(p, __builtin_shufflevector(g, g, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 16, 16, 16, 17, 17,
                                          17, 18, 18, 18, 19, 19, 19, 20, 20, 20, 21));
    StoreLanes(p + 16, __builtin_shufflevector(g, g, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 21, 21, 22,
                                               22, 22, 23, 23, 23, 24, 24, 24, 25, 25, 25, 26, 26));
    StoreLanes(p + 32, __builtin_shufflevector(g, g, 10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15,
                                               26, 27, 27, 27, 28, 28, 28, 29, 29, 29, 30, 30, 30, 31, 31, 31));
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
    for (int k = 0; k < ChannelPlanes::Pixels / 32; ++k) {
        const simd::Pixels32 block(pixels + 96 * k);
        simd::StoreChannel<0>(block, run.Blue + 32 * k);
        simd::StoreChannel<1>(block, run.Green + 32 * k);
        simd::StoreChannel<2>(block, run.Red + 32 * k);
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
    for (int k = 0; k < ChannelPlanes::Pixels / 32; ++k)
        simd::Spread32(gray + 32 * k, pixels + 96 * k);
#endif
}

// Copies the blue byte of each of width pixels, in order, into blue.
void TakeBlue(const std::uint8_t* pixels, std::uint8_t* blue, int width, ChannelOrder order);

// Writes each of width gray bytes into the three bytes of its pixel.
void WriteGray(std::uint8_t* pixels, const std::uint8_t* gray, int width);

// Writes each of width pixels as the 32-bit word 0xffRRGGBB, the pixel a
// screen's memory holds.
void WriteScreenWords(const std::uint8_t* pixels, std::uint32_t* words, int width);

}  // namespace imaging
