#include "imaging/PointOperations.h"

#include "imaging/Bands.h"
#include "imaging/Luma.h"
#include "imaging/Simd.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

// The size is read into locals before each loop: a byte written through a
// row pointer may alias anything, so the compiler would otherwise reread it
// after every store and give up vectorising.
namespace imaging {

namespace {

// Every pixel becomes level(its Luma) in all three bytes, its channels read
// in Order; returns the sum of the values written when Summed (0
// otherwise). Whole runs of a row go through channel planes, where the gray
// levels vectorise; the few pixels left at the end of the row are
// done one by one. The template is built per processor itself: left to
// inlining, it could end up built once, for the baseline only.
template <bool Summed, ChannelOrder Order, typename Level>
BMPLAB_VECTORISED std::uint64_t ReplaceByGray(const PixelRows& rows, Level level)
{
    constexpr int Run = ChannelPlanes::Pixels;
    constexpr int Blue = BlueByte(Order), Red = RedByte(Order);
    const std::ptrdiff_t width = rows.Width;
    const int height = rows.Height;
    std::uint64_t sum = 0;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* const row = rows.ScanLine(y);
        std::uint8_t* const end = row + 3 * width;
        std::uint8_t* p = row;
        for (; end - p >= 3 * Run; p += 3 * Run) {
            ChannelPlanes run;
            SplitChannels(p, run);
            const std::uint8_t* const blue = run.Plane<Blue>();
            const std::uint8_t* const red = run.Plane<Red>();
            std::uint8_t gray[Run];
            for (int i = 0; i < Run; ++i)
                gray[i] = level(Luma(blue[i], run.Green[i], red[i]));
            if constexpr (Summed) {
                std::uint32_t runSum = 0;
                for (int i = 0; i < Run; ++i)
                    runSum += gray[i];
                sum += runSum;
            }
            SpreadGray(gray, p);
        }
        for (; p != end; p += 3) {
            p[0] = p[1] = p[2] = level(Luma(p[Blue], p[1], p[Red]));
            if constexpr (Summed)
                sum += p[0];
        }
    }
    return sum;
}

// The level of grayscale: Luma itself. A lambda, so that the per-processor
// loop builds it in.
constexpr auto GrayLevel = [](int luma) { return static_cast<std::uint8_t>(luma); };

// Adds offset to every byte of the rows, clamped to 0..255.
BMPLAB_VECTORISED void Brighten(const PixelRows& rows, int offset)
{
    // Add the positive part of the offset with a ceiling at 255, then take
    // the negative part away with a floor at 0, each written so that no byte
    // leaves 0..255 on the way: min(v, 255 - up) + up and max(v, down) - down.
    // Everything stays in bytes, so the loop vectorises 32 bytes at a time.
    // Offsets beyond 255 either way act as 255 would.
    offset = std::clamp(offset, -255, 255);
    const auto up = static_cast<std::uint8_t>(offset > 0 ? offset : 0);
    const auto down = static_cast<std::uint8_t>(offset < 0 ? -offset : 0);
    const auto ceiling = static_cast<std::uint8_t>(255 - up);
    const std::ptrdiff_t bytes = 3 * std::ptrdiff_t{rows.Width};
    const int height = rows.Height;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = rows.ScanLine(y);
        for (std::ptrdiff_t i = 0; i < bytes; ++i) {
            const auto raised = static_cast<std::uint8_t>(std::min(p[i], ceiling) + up);
            p[i] = static_cast<std::uint8_t>(std::max(raised, down) - down);
        }
    }
}

BMPLAB_VECTORISED void Negate(const PixelRows& rows)
{
    const std::ptrdiff_t bytes = 3 * std::ptrdiff_t{rows.Width};
    const int height = rows.Height;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = rows.ScanLine(y);
        for (std::ptrdiff_t i = 0; i < bytes; ++i)
            p[i] = static_cast<std::uint8_t>(255 - p[i]);
    }
}

}  // namespace

void Grayscale(const PixelRows& rows)
{
    InOrder(rows.Order, [&rows](auto order) {
        ForEachBand(rows, [](const PixelRows& band) { ReplaceByGray<false, decltype(order)::value>(band, GrayLevel); });
    });
}

std::uint64_t GrayscaleSum(const PixelRows& rows)
{
    std::atomic<std::uint64_t> sum = 0;
    InOrder(rows.Order, [&](auto order) {
        ForEachBand(rows, [&sum](const PixelRows& band) {
            sum += ReplaceByGray<true, decltype(order)::value>(band, GrayLevel);
        });
    });
    return sum;
}

void Binarize(const PixelRows& rows, int threshold)
{
    // Luma lies in 0..254, so the level and the threshold both taken in 16
    // bits decide alike, and the comparison stays in the 16-bit lanes the
    // gray levels are computed in (an int would widen every lane to 32 bits).
    const auto t = static_cast<std::int16_t>(std::clamp(threshold, -1, 255));
    const auto level = [t](std::int16_t luma) { return static_cast<std::uint8_t>(luma > t ? 255 : 0); };
    InOrder(rows.Order, [&](auto order) {
        ForEachBand(rows,
                    [&level](const PixelRows& band) { ReplaceByGray<false, decltype(order)::value>(band, level); });
    });
}

void Brightness(const PixelRows& rows, int offset)
{
    ForEachBand(rows, [offset](const PixelRows& band) { Brighten(band, offset); });
}

void Negative(const PixelRows& rows)
{
    ForEachBand(rows, Negate);
}

}  // namespace imaging
