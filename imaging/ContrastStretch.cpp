#include "imaging/ContrastStretch.h"

#include "imaging/Bands.h"
#include "imaging/PointOperations.h"

#include <emmintrin.h>  // SSE2, present on every x86-64 processor

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace imaging {

namespace {

// Both passes take a row in blocks of 16 pixels: 48 bytes, in which byte j
// belongs to channel j % 3 (blue, green, red), as it does in the whole row.
constexpr std::size_t BlockBytes = 48;

using ChannelSums = std::array<std::uint64_t, 3>;

// The sums of the blue, green and red bytes over the whole picture. Each block
// is added into 48 lane sums of 16 bits, a loop the compiler turns into vector
// code; the lanes go into the 64-bit sums after at most 257 blocks, before any
// lane can overflow (257 * 255 = 65535).
ChannelSums SumChannels(const PixelRows& rows)
{
    constexpr int BlocksPerLaneSum = 257;
    const std::size_t bytes = 3 * static_cast<std::size_t>(rows.Width);
    ChannelSums sums{};
    for (int y = 0; y < rows.Height; ++y) {
        const std::uint8_t* p = rows.ScanLine(y);
        std::size_t i = 0;
        while (bytes - i >= BlockBytes) {
            std::uint16_t lanes[BlockBytes] = {};
            for (int block = 0; block < BlocksPerLaneSum && bytes - i >= BlockBytes; ++block, i += BlockBytes)
                for (std::size_t j = 0; j < BlockBytes; ++j)
                    lanes[j] += p[i + j];
            for (std::size_t j = 0; j < BlockBytes; ++j)
                sums[j % 3] += lanes[j];
        }
        for (; i < bytes; ++i)
            sums[i % 3] += p[i];
    }
    return sums;
}

// StretchValue of 16 bytes at once, in saturating byte arithmetic: above the
// mean t + (t - m) stops at 255, below it t - (m - t) stops at 0.
__m128i StretchSixteen(__m128i t, __m128i m)
{
    const __m128i above = _mm_subs_epu8(t, m);  // t - m where t > m, else 0
    const __m128i below = _mm_subs_epu8(m, t);  // m - t where t < m, else 0
    return _mm_subs_epu8(_mm_adds_epu8(t, above), below);
}

// Replaces every byte by StretchValue of it about its channel's mean.
void StretchChannels(const PixelRows& rows, const std::array<int, 3>& means)
{
    alignas(16) std::uint8_t blockMeans[BlockBytes];
    for (std::size_t j = 0; j < BlockBytes; ++j)
        blockMeans[j] = static_cast<std::uint8_t>(means[j % 3]);
    __m128i m[3];
    for (int k = 0; k < 3; ++k)
        m[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(blockMeans + 16 * k));

    const std::size_t bytes = 3 * static_cast<std::size_t>(rows.Width);
    for (int y = 0; y < rows.Height; ++y) {
        std::uint8_t* p = rows.ScanLine(y);
        std::size_t i = 0;
        for (; bytes - i >= BlockBytes; i += BlockBytes) {
            for (int k = 0; k < 3; ++k) {
                auto* sixteen = reinterpret_cast<__m128i*>(p + i + 16 * k);
                _mm_storeu_si128(sixteen, StretchSixteen(_mm_loadu_si128(sixteen), m[k]));
            }
        }
        for (; i < bytes; ++i)
            p[i] = static_cast<std::uint8_t>(StretchValue(p[i], means[i % 3]));
    }
}

}  // namespace

void ColourContrast(const PixelRows& rows)
{
    if (rows.Width <= 0 || rows.Height <= 0)
        return;

    // Each band sums its own rows; the integer sums add up to the same
    // totals in any order.
    std::array<std::atomic<std::uint64_t>, 3> sums{};
    ForEachBand(rows, [&](const PixelRows& band) {
        const ChannelSums bandSums = SumChannels(band);
        for (int k = 0; k < 3; ++k)
            sums[k] += bandSums[k];
    });
    const std::uint64_t pixels = static_cast<std::uint64_t>(rows.Width) * static_cast<std::uint64_t>(rows.Height);
    const std::array<int, 3> means = {static_cast<int>(sums[0] / pixels), static_cast<int>(sums[1] / pixels),
                                      static_cast<int>(sums[2] / pixels)};
    ForEachBand(rows, [&](const PixelRows& band) { StretchChannels(band, means); });
}

void GrayContrast(const PixelRows& rows)
{
    Grayscale(rows);
    // All three bytes of every pixel now hold its gray level, so each channel's
    // mean is the mean of the gray levels, and stretching the channels writes
    // the stretched gray level into all three bytes.
    ColourContrast(rows);
}

}  // namespace imaging
