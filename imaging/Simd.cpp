/*
 * Row loops over 3-byte pixels: they copy one channel out, write gray levels into all three bytes,
 * and pack pixels into 0xffRRGGBB words. Whole blocks go through the Simd.h helpers, and the
 * leftover tail goes pixel by pixel.
 */
#include "imaging/Simd.h"

namespace imaging {

namespace {

// Copies byte Byte of each of width pixels into bytes.
template <int Byte>
BMPLAB_VECTORISED void TakeByte(const std::uint8_t* pixels, std::uint8_t* bytes, std::ptrdiff_t width)
{
    std::ptrdiff_t x = 0;
#if !BMPLAB_PLAIN_KERNELS
    // This runs while 32 pixels remain; a width of 70 stops x at 64 and leaves 6 pixels for the
    // tail loop.
    for (; width - x >= 32; x += 32) {
        const simd::Pixels32 block(pixels + 3 * x);
        simd::StoreChannel<Byte>(block, bytes + x);
    }
#endif
    for (; x < width; ++x)
        bytes[x] = pixels[3 * x + Byte];
}

}  // namespace

void TakeBlue(const std::uint8_t* pixels, std::uint8_t* blue, int width, ChannelOrder order)
{
    // The lambda's argument carries the order as a type's constant value, so BlueByte can choose
    // the template's byte at compile time.
    InOrder(order, [&](auto inOrder) { TakeByte<BlueByte(decltype(inOrder)::value)>(pixels, blue, width); });
}

BMPLAB_VECTORISED void WriteGray(std::uint8_t* pixels, const std::uint8_t* gray, int width)
{
    std::ptrdiff_t x = 0;
#if !BMPLAB_PLAIN_KERNELS
    for (; width - x >= 32; x += 32)
        simd::Spread32(gray + x, pixels + 3 * x);
#endif
    for (; x < width; ++x)
        pixels[3 * x] = pixels[3 * x + 1] = pixels[3 * x + 2] = gray[x];
}

namespace {

std::uint32_t ScreenWord(std::uint8_t blue, std::uint8_t green, std::uint8_t red)
{
    return 0xff000000u | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

}  // namespace

BMPLAB_VECTORISED void WriteScreenWords(const std::uint8_t* pixels, std::uint32_t* words, int width)
{
    constexpr int Run = ChannelPlanes::Pixels;
    std::ptrdiff_t x = 0;
    // Runs of 64 pixels are split into planes first, so the word loop reads each channel from
    // consecutive bytes.
    for (; width - x >= Run; x += Run) {
        ChannelPlanes run;
        SplitChannels(pixels + 3 * x, run);
        for (int i = 0; i < Run; ++i)
            words[x + i] = ScreenWord(run.Blue[i], run.Green[i], run.Red[i]);
    }
    for (; x < width; ++x)
        words[x] = ScreenWord(pixels[3 * x], pixels[3 * x + 1], pixels[3 * x + 2]);
}

}  // namespace imaging
