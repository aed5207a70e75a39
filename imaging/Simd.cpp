#include "imaging/Simd.h"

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

}  // namespace imaging
