#include "pictures/IconFile.h"

#include "pictures/ByteSources.h"
#include "pictures/CodecReading.h"
#include "pictures/Exception.h"

#include <cstring>
#include <vector>

namespace {

constexpr std::int64_t DirectorySize = 6, EntrySize = 16, InfoHeaderSize = 40;
constexpr std::uint8_t PngSignature[] = {137, 80, 78, 71, 13, 10, 26, 10};

[[noreturn]] void Invalid()
{
    throw InvalidPicture("Icon");
}

std::uint32_t LittleEndian(std::span<const std::uint8_t> bytes, std::int64_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[static_cast<std::size_t>(at + i)];
    return value;
}

// Reads the bytes of an icon's bitmap in order, failing as a cut file.
class IconBytes {
public:
    IconBytes(std::span<const std::uint8_t> bytes, std::int64_t at) : bytes_(bytes), at_(at) {}
    const std::uint8_t* Take(std::int64_t count)
    {
        if (at_ < 0 || count > static_cast<std::int64_t>(bytes_.size()) - at_)
            Invalid();
        const std::uint8_t* taken = bytes_.data() + at_;
        at_ += count;
        return taken;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::int64_t at_;
};

// A pixel as Qt's reader held it: premultiplied by its alpha, then shown
// without the alpha, which rounds each channel twice.
std::uint8_t ThroughAlpha(std::uint32_t channel, std::uint32_t alpha)
{
    if (alpha == 255)
        return static_cast<std::uint8_t>(channel);
    if (alpha == 0)
        return 0;
    std::uint32_t t = channel * alpha;
    t = ((t + ((t >> 8) & 0xFF) + 0x80) >> 8) & 0xFF;
    const std::uint32_t inverse = 0x00FF00FFu / alpha;
    return static_cast<std::uint8_t>((t * inverse + 0x8000) >> 16);
}

struct Argb {
    std::uint8_t Blue, Green, Red, Alpha;
};

// A device-independent bitmap: its header, the palette, the rows bottom
// first, then the AND mask's 1-bit rows.
PixelBuffer BitmapIconPixels(std::span<const std::uint8_t> image, std::span<const std::uint8_t> entry)
{
    IconBytes in(image, 0);
    const std::uint8_t* info = in.Take(InfoHeaderSize);
    const std::span<const std::uint8_t> header(info, InfoHeaderSize);
    const auto infoWidth = static_cast<std::int32_t>(LittleEndian(header, 4, 4));
    const auto infoHeight = static_cast<std::int32_t>(LittleEndian(header, 8, 4));
    const std::uint32_t infoBits = LittleEndian(header, 14, 2);
    const std::uint32_t coloursUsed = LittleEndian(header, 32, 4);
    const std::uint32_t bits = infoBits != 0 ? infoBits : LittleEndian(entry, 6, 2);
    // 16-bit icons were never read; other depths give no pixels to read.
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        Invalid();
    const std::int64_t colours = bits > 8 ? 0 : coloursUsed != 0 ? coloursUsed : std::int64_t{1} << bits;
    if (colours > 256)
        Invalid();
    // The directory's size, or the header's where the directory says 0 (256).
    const std::int64_t width = entry[0] != 0 ? entry[0] : infoWidth;
    const std::int64_t height = entry[1] != 0 ? entry[1] : infoHeight / 2;
    if (width <= 0 || height <= 0)
        Invalid();
    CheckPictureSize(width, height);

    std::vector<Argb> palette(256, Argb{0, 0, 0, 255});  // black past the palette
    for (std::int64_t i = 0; i < colours; ++i) {
        const std::uint8_t* c = in.Take(4);
        palette[static_cast<std::size_t>(i)] = {c[0], c[1], c[2], 255};
    }
    // A 1-bit icon of other than two colours was held a byte per index.
    const int indexBits = bits == 1 && colours != 2 ? 8 : static_cast<int>(bits);
    const std::int64_t rowBytes = indexBits == 8 && bits <= 8 ? (width + 3) & ~std::int64_t{3}
                                                              : (width * indexBits + 31) / 32 * 4;
    const std::int64_t maskRowBytes = (width + 31) / 32 * 4;
    const std::uint8_t* rows = in.Take(rowBytes * height);
    // Pixels of 24 and 32 bits carry their own transparency: their mask is
    // neither needed nor read.
    const bool masked = bits <= 8;
    const std::uint8_t* mask = masked ? in.Take(maskRowBytes * height) : nullptr;

    const int w = static_cast<int>(width), h = static_cast<int>(height);
    PixelBuffer pixels(w, h);
    const imaging::PixelRows out = pixels.Rows();
    for (int fileRow = 0; fileRow < h; ++fileRow) {
        const std::uint8_t* from = rows + rowBytes * fileRow;
        const std::uint8_t* maskRow = masked ? mask + maskRowBytes * fileRow : nullptr;
        std::uint8_t* to = out.ScanLine(h - 1 - fileRow);
        for (int x = 0; x < w; ++x) {
            Argb pixel;
            if (bits == 24 || bits == 32) {
                const std::uint8_t* p = from + (bits / 8) * x;
                pixel = {p[0], p[1], p[2], bits == 32 ? p[3] : std::uint8_t{255}};
            } else {
                const int bit = x * indexBits;
                const int index = (from[bit / 8] >> (8 - indexBits - bit % 8)) & ((1 << indexBits) - 1);
                pixel = palette[static_cast<std::size_t>(index)];
            }
            if (maskRow && (maskRow[x / 8] >> (7 - x % 8)) & 1)
                pixel.Alpha = 0;
            to[3 * x] = ThroughAlpha(pixel.Blue, pixel.Alpha);
            to[3 * x + 1] = ThroughAlpha(pixel.Green, pixel.Alpha);
            to[3 * x + 2] = ThroughAlpha(pixel.Red, pixel.Alpha);
        }
    }
    pixels.ClearPadding();
    return pixels;
}

}  // namespace

PixelBuffer IconPixels(std::span<const std::uint8_t> bytes)
{
    if (static_cast<std::int64_t>(bytes.size()) < DirectorySize + EntrySize || LittleEndian(bytes, 0, 2) != 0)
        Invalid();
    const std::uint32_t type = LittleEndian(bytes, 2, 2);
    if ((type != 1 && type != 2) || LittleEndian(bytes, 4, 2) == 0)
        Invalid();
    const std::span<const std::uint8_t> entry = bytes.subspan(DirectorySize, EntrySize);
    const std::int64_t offset = LittleEndian(entry, 12, 4);
    const std::int64_t size = LittleEndian(entry, 8, 4);
    // The directory's image must lie within the file; a PNG is its bytes,
    // a bitmap reads on from where it starts.
    if (offset + size > static_cast<std::int64_t>(bytes.size()))
        Invalid();
    const std::span<const std::uint8_t> image = bytes.subspan(static_cast<std::size_t>(offset));
    if (size >= 8 && std::memcmp(image.data(), PngSignature, 8) == 0) {
        MemoryByteSource png(image.first(static_cast<std::size_t>(size)));
        // Whatever keeps the PNG from being read makes the icon invalid.
        try {
            return DecodeWithCodec(pictures::DecodePng, png, "Icon").Pixels;
        } catch (const Exception&) {
            Invalid();
        }
    }
    return BitmapIconPixels(image, entry);
}
