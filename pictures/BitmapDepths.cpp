#include "pictures/BitmapDepths.h"

#include "pictures/Exception.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t NoCompression = 0, Rle8 = 1, Rle4 = 2;
constexpr std::int64_t FileHeaderSize = 14;

struct Colour {
    std::uint8_t Blue = 0, Green = 0, Red = 0;  // black, for an index past the palette
};

int HeightOf(const BitmapHeader& header)
{
    return static_cast<int>(header.Height < 0 ? -header.Height : header.Height);
}

std::int64_t ColoursOf(const BitmapHeader& header)
{
    return header.PaletteColours != 0 ? header.PaletteColours : std::int64_t{1} << header.BitsPerPixel;
}

// The palette, after the info header, extended with black to 256 colours.
// The file must go on past it.
std::vector<Colour> PaletteOf(const BitmapHeader& header, std::span<const std::uint8_t> bytes)
{
    const std::int64_t entryBytes = header.InfoSize == 12 ? 3 : 4;
    const std::int64_t start = FileHeaderSize + header.InfoSize;
    const std::int64_t colours = ColoursOf(header);
    if (start + colours * entryBytes >= static_cast<std::int64_t>(bytes.size()))
        throw InvalidPicture("Bitmap");
    std::vector<Colour> palette(256);
    for (std::int64_t i = 0; i < colours; ++i) {
        const std::uint8_t* entry = bytes.data() + start + i * entryBytes;
        palette[static_cast<std::size_t>(i)] = {entry[0], entry[1], entry[2]};
    }
    return palette;
}

// The palette indexes of every pixel, a byte each, rows (width + 3) & ~3
// bytes apart and bottom first as the file stores them: laid out so, a run
// of a compressed bitmap that its row cannot hold goes on into the rows
// above it, as it did in Qt's reader.
class Indexes {
public:
    Indexes(int width, int height)
        : width_(width), height_(height), stride_((static_cast<std::size_t>(width) + 3) & ~std::size_t{3}),
          bytes_(stride_ * static_cast<std::size_t>(height), 0)
    {
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row y of the file's order, 0 the bottom one.
    std::uint8_t* FileRow(int y) { return bytes_.data() + stride_ * static_cast<std::size_t>(height_ - 1 - y); }
    std::uint8_t* Data() { return bytes_.data(); }
    std::size_t Stride() const { return stride_; }

private:
    int width_, height_;
    std::size_t stride_;
    std::vector<std::uint8_t> bytes_;
};

// Uncompressed rows of 1, 4 or 8 bits per index, each padded to 4 bytes.
void ReadPackedIndexes(const BitmapHeader& header, std::span<const std::uint8_t> bytes, Indexes& indexes)
{
    const int bits = header.BitsPerPixel;
    const std::int64_t rowBytes = (header.Width * bits + 31) / 32 * 4;
    for (int y = 0; y < indexes.Height(); ++y) {
        const std::uint8_t* from = bytes.data() + header.PixelsStart + rowBytes * y;
        std::uint8_t* to = indexes.FileRow(y);
        for (int x = 0; x < indexes.Width(); ++x) {
            const int bit = x * bits;
            to[x] = static_cast<std::uint8_t>((from[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1));
        }
    }
}

// The bytes of run-length data, read one at a time; past the end of the
// file, zeros complete any record (the longest, an absolute run, needs 256
// bytes), then an end of bitmap follows at either alignment.
class RunBytes {
public:
    RunBytes(std::span<const std::uint8_t> bytes, std::int64_t start)
        : bytes_(bytes.begin() + std::min<std::int64_t>(start, static_cast<std::int64_t>(bytes.size())), bytes.end())
    {
        bytes_.insert(bytes_.end(), 256, 0);
        bytes_.insert(bytes_.end(), {1, 0, 0, 1});
    }
    bool Next(std::uint8_t& byte)
    {
        if (at_ == bytes_.size())
            return false;
        byte = bytes_[at_++];
        return true;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Run-length records of 8 or 4 bits per index: a run is clipped to the end of
// the bottom row only, a delta to the last column and row, as Qt's reader
// took them.
void ReadRuns(const BitmapHeader& header, std::span<const std::uint8_t> bytes, Indexes& indexes)
{
    const bool nibbles = header.Compression == Rle4;
    const int w = indexes.Width(), h = indexes.Height();
    const std::size_t stride = indexes.Stride();
    RunBytes in(bytes, header.PixelsStart);
    std::uint8_t* const data = indexes.Data();
    std::uint8_t* p = data + static_cast<std::size_t>(h - 1) * stride;
    const std::uint8_t* const end = p + w;
    int x = 0, y = 0;
    std::uint8_t b = 0;
    const auto clipped = [&](int count) { return p + count > end ? static_cast<int>(end - p) : count; };
    while (y < h) {
        if (!in.Next(b))
            break;
        if (b != 0) {  // a run: count b, then the index (or two, alternating)
            const int count = clipped(b);
            std::uint8_t colour = 0;
            in.Next(colour);
            for (int i = 0; i < count; ++i)
                *p++ = nibbles ? static_cast<std::uint8_t>(i % 2 == 0 ? colour >> 4 : colour & 0x0F) : colour;
            x += count;
            continue;
        }
        if (!in.Next(b) || b == 1)
            break;  // end of bitmap
        if (b == 0) {  // end of line
            x = 0;
            if (++y < h)  // past the top row there is no row to point at
                p = data + static_cast<std::size_t>(h - y - 1) * stride;
        } else if (b == 2) {  // delta
            std::uint8_t dx = 0, dy = 0;
            in.Next(dx);
            in.Next(dy);
            x += dx;
            y += dy;
            if (static_cast<unsigned>(x) >= static_cast<unsigned>(w))
                x = w - 1;
            if (static_cast<unsigned>(y) >= static_cast<unsigned>(h))
                y = h - 1;
            p = data + static_cast<std::size_t>(h - y - 1) * stride + static_cast<std::size_t>(x);
        } else {  // absolute: b indexes follow, padded to a whole word
            const int count = clipped(b);
            if (nibbles) {
                std::uint8_t pair = 0;
                for (int i = 0; i < count; ++i) {
                    if (i % 2 == 0)
                        in.Next(pair);
                    *p++ = static_cast<std::uint8_t>(i % 2 == 0 ? pair >> 4 : pair & 0x0F);
                }
                if ((((count & 3) + 1) & 2) == 2)
                    in.Next(pair);
            } else {
                for (int i = 0; i < count; ++i)
                    in.Next(*p++);
                std::uint8_t padding;
                if (count & 1)
                    in.Next(padding);
            }
            x += count;
        }
    }
}

PixelBuffer ColoursOfIndexes(Indexes& indexes, const std::vector<Colour>& palette, bool topFirst)
{
    PixelBuffer pixels(indexes.Width(), indexes.Height());
    const imaging::PixelRows rows = pixels.Rows();
    for (int y = 0; y < indexes.Height(); ++y) {
        const std::uint8_t* from = indexes.FileRow(y);
        std::uint8_t* to = rows.ScanLine(topFirst ? y : indexes.Height() - 1 - y);
        for (int x = 0; x < indexes.Width(); ++x) {
            const Colour& colour = palette[from[x]];
            to[3 * x] = colour.Blue;
            to[3 * x + 1] = colour.Green;
            to[3 * x + 2] = colour.Red;
        }
    }
    pixels.ClearPadding();
    return pixels;
}

// A 5-bit channel widened to 8 bits by a shift alone (full intensity is
// 248), as the earlier reader widened the 16-bit pixels of core and OS/2
// headers; those of the other headers are scaled (HasBitFields).
std::uint8_t Widened(std::uint32_t value)
{
    return static_cast<std::uint8_t>(value << 3);
}

// Rows of 16 (5 bits a channel), 24 or 32 bits per pixel, blue first, a
// fourth byte ignored.
PixelBuffer DirectPixels(const BitmapHeader& header, std::span<const std::uint8_t> bytes)
{
    const int width = static_cast<int>(header.Width), height = HeightOf(header);
    const int pixelBytes = header.BitsPerPixel / 8;
    const std::int64_t rowBytes = (header.Width * header.BitsPerPixel + 31) / 32 * 4;
    PixelBuffer pixels(width, height);
    const imaging::PixelRows rows = pixels.Rows();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = bytes.data() + header.PixelsStart + rowBytes * y;
        std::uint8_t* to = rows.ScanLine(header.Height < 0 ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            if (pixelBytes == 2) {
                const std::uint32_t pixel = from[2 * x] | (from[2 * x + 1] << 8);
                to[3 * x] = Widened(pixel & 0x1F);
                to[3 * x + 1] = Widened((pixel >> 5) & 0x1F);
                to[3 * x + 2] = Widened((pixel >> 10) & 0x1F);
            } else {
                std::memcpy(to + 3 * x, from + pixelBytes * x, 3);
            }
        }
    }
    pixels.ClearPadding();
    return pixels;
}

}  // namespace

bool IsOtherDepth(const BitmapHeader& header)
{
    constexpr std::int64_t knownSizes[] = {12, 40, 64, 108, 124};
    if (std::find(std::begin(knownSizes), std::end(knownSizes), header.InfoSize) == std::end(knownSizes)
        || header.Planes != 1)
        return false;
    switch (header.BitsPerPixel) {
    case 1: return header.Compression == NoCompression && ColoursOf(header) <= 256;
    case 4:
    case 8:
        return (header.Compression == NoCompression || header.Compression == (header.BitsPerPixel == 8 ? Rle8 : Rle4))
               && ColoursOf(header) <= 256;
    case 16:  // bit fields under the other headers: HasBitFields
    case 24:
    case 32: return header.Compression == NoCompression;
    default: return false;
    }
}

PixelBuffer OtherDepthPixels(const BitmapHeader& header, std::span<const std::uint8_t> bytes)
{
    if (header.BitsPerPixel > 8)
        return DirectPixels(header, bytes);
    const std::vector<Colour> palette = PaletteOf(header, bytes);
    Indexes indexes(static_cast<int>(header.Width), HeightOf(header));
    if (IsRunLengthEncoded(header))
        ReadRuns(header, bytes, indexes);
    else
        ReadPackedIndexes(header, bytes, indexes);
    return ColoursOfIndexes(indexes, palette, header.Height < 0);
}
