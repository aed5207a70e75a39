#include "imaging/Simd.h"

#include "imaging/ContrastStretch.h"

#if !BMPLAB_PLAIN_KERNELS
#include <emmintrin.h>  // SSE2, present on every x86-64 processor
#endif

namespace imaging {

BMPLAB_VECTORISED void TakeBlue(const std::uint8_t* pixels, std::uint8_t* blue, int width)
{
    int x = 0;
#if !BMPLAB_PLAIN_KERNELS
    for (; width - x >= 32; x += 32) {
        const simd::Pixels32 block(pixels + 3 * x);
        simd::StoreChannel<0>(block, blue + x);
    }
#endif
    for (; x < width; ++x)
        blue[x] = pixels[3 * x];
}

BMPLAB_VECTORISED void WriteGray(std::uint8_t* pixels, const std::uint8_t* gray, int width)
{
    int x = 0;
#if !BMPLAB_PLAIN_KERNELS
    for (; width - x >= 32; x += 32)
        simd::Spread32(gray + x, pixels + 3 * x);
#endif
    for (; x < width; ++x)
        pixels[3 * x] = pixels[3 * x + 1] = pixels[3 * x + 2] = gray[x];
}

void StretchBytes(std::uint8_t* bytes, std::size_t count, const std::array<int, 3>& means)
{
    std::size_t i = 0;
#if !BMPLAB_PLAIN_KERNELS
    // Blocks of 48 bytes, in which byte j is of channel j % 3 as in the whole
    // run, in saturating byte arithmetic: above the mean t + (t - m) stops at
    // 255, below it t - (m - t) stops at 0.
    constexpr std::size_t BlockBytes = 48;
    alignas(16) std::uint8_t blockMeans[BlockBytes];
    for (std::size_t j = 0; j < BlockBytes; ++j)
        blockMeans[j] = static_cast<std::uint8_t>(means[j % 3]);
    __m128i m[3];
    for (int k = 0; k < 3; ++k)
        m[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(blockMeans + 16 * k));
    for (; count - i >= BlockBytes; i += BlockBytes) {
        for (int k = 0; k < 3; ++k) {
            auto* sixteen = reinterpret_cast<__m128i*>(bytes + i + 16 * k);
            const __m128i t = _mm_loadu_si128(sixteen);
            const __m128i above = _mm_subs_epu8(t, m[k]);  // t - m where t > m, else 0
            const __m128i below = _mm_subs_epu8(m[k], t);  // m - t where t < m, else 0
            _mm_storeu_si128(sixteen, _mm_subs_epu8(_mm_adds_epu8(t, above), below));
        }
    }
#endif
    for (; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(StretchValue(bytes[i], means[i % 3]));
}

}  // namespace imaging
