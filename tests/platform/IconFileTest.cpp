// Icons read by our own code as they were read before: masks, transparency
// and what makes an icon invalid, on icons built here.
#include "pictures/Exception.h"
#include "pictures/IconFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An icon of one image, 2 x 1: its bitmap's palette, pixel bytes (one row,
// padded) and mask row; resourceSize overrides the directory's size.
Bytes Icon(int bits, const Bytes& palette, const Bytes& row, std::uint8_t mask, std::int64_t resourceSize = -1)
{
    Bytes image;
    for (std::uint32_t field : {40u, 2u, 2u})
        Put(image, field, 4);
    Put(image, 1, 2);
    Put(image, static_cast<std::uint32_t>(bits), 2);
    for (int i = 0; i < 4; ++i)  // compression, size, resolution
        Put(image, 0, 4);
    Put(image, static_cast<std::uint32_t>(palette.size() / 4), 4);  // colours used
    Put(image, 0, 4);
    image.insert(image.end(), palette.begin(), palette.end());
    image.insert(image.end(), row.begin(), row.end());
    image.insert(image.end(), {mask, 0, 0, 0});
    Bytes icon;
    Put(icon, 0, 2);
    Put(icon, 1, 2);
    Put(icon, 1, 2);
    icon.insert(icon.end(), {2, 1, 0, 0});
    Put(icon, 1, 2);
    Put(icon, static_cast<std::uint32_t>(bits), 2);
    Put(icon, static_cast<std::uint32_t>(resourceSize < 0 ? image.size() : resourceSize), 4);
    Put(icon, 22, 4);
    icon.insert(icon.end(), image.begin(), image.end());
    return icon;
}

Bytes CutShort(Bytes bytes, std::size_t by)
{
    bytes.resize(bytes.size() - by);
    return bytes;
}

std::string PixelsOrText(const Bytes& icon)
{
    try {
        const PixelBuffer pixels = IconPixels(icon);
        std::string text;
        for (int i = 0; i < 3 * pixels.Width(); ++i)
            text += std::to_string(pixels.Rows().ScanLine(0)[i]) + " ";
        return text;
    } catch (const Exception& e) {
        return e.Message();
    }
}

}  // namespace

TEST(IconFile, MasksAlphaAndBrokenIconsReadAsBefore)
{
    const Bytes palette{10, 20, 30, 0, 40, 50, 60, 0};
    const struct {
        const char* What;
        Bytes Icon;
        const char* Result;
    } cases[] = {
        {"8 bits, nothing masked", Icon(8, palette, {0, 1, 0, 0}, 0x00), "10 20 30 40 50 60 "},
        {"8 bits, the second pixel masked: black", Icon(8, palette, {0, 1, 0, 0}, 0x40), "10 20 30 0 0 0 "},
        {"an index past the palette: black", Icon(8, palette, {5, 1, 0, 0}, 0x00), "0 0 0 40 50 60 "},
        // 32 bits: the mask is not used; a colour goes through its alpha
        // (premultiplied, then shown without it, as Qt's conversions did).
        {"32 bits, opaque and transparent", Icon(32, {}, {1, 2, 3, 255, 200, 150, 100, 0}, 0xC0), "1 2 3 0 0 0 "},
        {"32 bits, half transparent", Icon(32, {}, {100, 101, 7, 128, 255, 0, 184, 1}, 0xC0), "100 102 8 255 0 255 "},
        {"its resource past the end of the file", Icon(8, palette, {0, 1, 0, 0}, 0, 4000), "Icon image is not valid"},
        {"16 bits, never read", Icon(16, {}, {0, 0, 0, 0}, 0), "Icon image is not valid"},
        {"cut in its pixels", CutShort(Icon(24, {}, {1, 2, 3, 4, 5, 6, 0, 0}, 0), 6), "Icon image is not valid"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PixelsOrText(c.Icon), c.Result) << c.What;
}

TEST(IconFile, APngThatCannotBeReadMakesTheIconInvalid)
{
    Bytes icon;
    Put(icon, 0, 2);
    Put(icon, 1, 2);
    Put(icon, 1, 2);
    icon.insert(icon.end(), {16, 16, 0, 0, 1, 0, 32, 0});
    Put(icon, 33, 4);
    Put(icon, 22, 4);
    // A PNG whose header claims 2^31 - 1 square, and ends there.
    icon.insert(icon.end(), {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                             0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 8, 2, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(PixelsOrText(icon), "Icon image is not valid");
}
