#include "imaging/ContrastStretch.h"

#include "imaging/Bands.h"
#include "imaging/PointOperations.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if !BMPLAB_PLAIN_KERNELS
#include <emmintrin.h>  // SSE2, present on every x86-64 processor
#endif

namespace imaging {

namespace {

using ChannelSums = std::array<std::uint64_t, 3>;

// The sums of the blue, green and red bytes of the rows. A row is taken in
// blocks of 16 pixels, 48 bytes in which byte j belongs to channel j % 3 as
// in the whole row; each block is added into 48 lane sums of 16 bits, a loop
// the compiler turns into vector code, and the lanes go into the 64-bit sums
// after at most 257 blocks, before any lane can overflow (257 * 255 = 65535).
ChannelSums SumChannels(const PixelRows& rows)
{
    constexpr std::size_t BlockBytes = 48;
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

std::uint64_t PixelCount(const PixelRows& rows)
{
    return static_cast<std::uint64_t>(rows.Width) * static_cast<std::uint64_t>(rows.Height);
}

// Writes to to StretchValue of each of count bytes from from, byte i being
// of channel i % 3, about its channel's mean; to may be from.
void StretchBytes(const std::uint8_t* from, std::uint8_t* to, std::size_t count, const std::array<int, 3>& means)
{
    std::size_t i = 0;
#if !BMPLAB_PLAIN_KERNELS
    // Blocks of 48 bytes, in which byte j is of channel j % 3 as in the whole
    // run, in saturating byte arithmetic: above the mean t + (t - m) stops at
    // 255, below it t - (m - t) stops at 0.
    // Short runs (a small picture's rows) skip the blocks' set-up.
    constexpr std::size_t BlockBytes = 48;
    alignas(16) std::uint8_t blockMeans[BlockBytes];
    __m128i m[3];
    if (count >= BlockBytes) {
        for (std::size_t j = 0; j < BlockBytes; ++j)
            blockMeans[j] = static_cast<std::uint8_t>(means[j % 3]);
        for (int k = 0; k < 3; ++k)
            m[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(blockMeans + 16 * k));
    }
    for (; count - i >= BlockBytes; i += BlockBytes) {
        for (int k = 0; k < 3; ++k) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 16 * k));
            const __m128i above = _mm_subs_epu8(t, m[k]);  // t - m where t > m, else 0
            const __m128i below = _mm_subs_epu8(m[k], t);  // m - t where t < m, else 0
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 16 * k),
                             _mm_subs_epu8(_mm_adds_epu8(t, above), below));
        }
    }
#endif
    for (std::size_t channel = i % 3; i < count; ++i, channel = channel == 2 ? 0 : channel + 1)
        to[i] = static_cast<std::uint8_t>(StretchValue(from[i], means[channel]));
}

// The truncated mean of the levels a histogram counts.
int MeanLevel(const LevelCounts& counts)
{
    std::uint64_t pixels = 0, sum = 0;
    for (int level = 0; level < 256; ++level) {
        pixels += counts[level];
        sum += counts[level] * static_cast<std::uint64_t>(level);
    }
    return pixels == 0 ? 0 : static_cast<int>(sum / pixels);
}

}  // namespace

void StretchChannels(const PixelRows& rows, const std::array<int, 3>& means)
{
    ForEachBand(rows, [&](const PixelRows& band) {
        for (int y = 0; y < band.Height; ++y)
            StretchBytes(band.ScanLine(y), band.ScanLine(y), 3 * static_cast<std::size_t>(band.Width), means);
    });
}

std::array<int, 3> ChannelMeans(const Histograms& levels)
{
    return {MeanLevel(levels.Blue), MeanLevel(levels.Green), MeanLevel(levels.Red)};
}

std::array<int, 3> GrayMeans(const Histograms& levels)
{
    const int mean = MeanLevel(levels.Gray);
    return {mean, mean, mean};
}

void StretchPart(const ConstPixelRows& source, const PixelRows& result, const PicturePart& part,
                 const std::array<int, 3>& means)
{
    const std::ptrdiff_t left = std::ptrdiff_t{3} * part.Left;
    const std::size_t bytes = 3 * static_cast<std::size_t>(std::max(part.Right - part.Left, 0));
    for (int y = part.Top; y < part.Bottom; ++y)
        StretchBytes(source.ScanLine(y) + left, result.ScanLine(y) + left, bytes, means);
}

void GrayStretchPart(const ConstPixelRows& source, const PixelRows& result, const PicturePart& part,
                     const std::array<int, 3>& means)
{
    const std::ptrdiff_t left = std::ptrdiff_t{3} * part.Left;
    const std::size_t bytes = 3 * static_cast<std::size_t>(std::max(part.Right - part.Left, 0));
    for (int y = part.Top; y < part.Bottom; ++y)
        std::memcpy(result.ScanLine(y) + left, source.ScanLine(y) + left, bytes);
    const PixelRows rows = PartOf(result, part);
    Grayscale(rows);
    StretchPart(rows, rows, {0, 0, rows.Width, rows.Height}, means);
}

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
    const std::uint64_t pixels = PixelCount(rows);
    StretchChannels(rows, {static_cast<int>(sums[0] / pixels), static_cast<int>(sums[1] / pixels),
                           static_cast<int>(sums[2] / pixels)});
}

void GrayContrast(const PixelRows& rows)
{
    if (rows.Width <= 0 || rows.Height <= 0)
        return;

    // All three bytes of every pixel hold its gray level once it is gray, so
    // stretching each byte about the gray mean writes the stretched gray level
    // into all three.
    const auto mean = static_cast<int>(GrayscaleSum(rows) / PixelCount(rows));
    StretchChannels(rows, {mean, mean, mean});
}

}  // namespace imaging
