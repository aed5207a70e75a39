/*
 * Turns the start of a bitmap file into a BitmapHeader, sorts that header into the kinds the
 * readers handle (run-length, bit fields, plain 24-bit), checks it against the file's size, and
 * builds the headers and row order for writing 24-bit files. ReadBitmapHeader comes first, and
 * CheckBitmapHeader must pass before a reader uses PixelsStart, Width and Height to index the
 * file's bytes. BitmapDataEnd gives where uncompressed pixel data claims to end. For writing, the
 * 54 bytes from Bitmap24Headers come first and the rows listed by RowsInFileOrder follow them.
 */
#include "pictures/BitmapFile.h"

#include "pictures/Exception.h"
#include "pictures/PixelBuffer.h"

#include <algorithm>

namespace {

// The caller must make sure that bytes holds at + size bytes. The value is built from the last
// byte down: bytes 0x36, 0x00 with size 2 give 0x0036, that is 54.
std::uint32_t LittleEndian(std::span<const std::uint8_t> bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

// Appends the lowest byte first: 54 with size 4 appends 36 00 00 00 (hex).
void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

constexpr std::uint32_t NoCompression = 0, Rle8 = 1, Rle4 = 2, Bitfields = 3, AlphaBitfields = 6;
constexpr std::int64_t FileHeaderSize = 14;

// Pixels per metre written into every bitmap file: 96 dots per inch.
constexpr std::uint32_t PixelsPerMetre = 3780;

}  // namespace

std::optional<BitmapHeader> ReadBitmapHeader(std::span<const std::uint8_t> bytes)
{
    const auto size = static_cast<std::int64_t>(bytes.size());
    // Eighteen bytes are needed: the 14-byte file header plus the 4-byte info size at offset 14,
    // which is read next.
    if (size < FileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    const std::int64_t infoSize = LittleEndian(bytes, 14, 4);
    const bool core = infoSize == 12;
    // Requiring the whole info header in bytes also covers every fixed offset read below; a
    // 40-byte header ends at byte 54, past the last field read at 46..49.
    if ((!core && infoSize < 40) || size < FileHeaderSize + infoSize)
        return std::nullopt;

    BitmapHeader header;
    header.InfoSize = infoSize;
    if (core) {
        // Core fields are unsigned 16-bit, so a core height is never negative; the info header's
        // are signed 32-bit, so their casts keep a negative, top-first height.
        header.Width = LittleEndian(bytes, 18, 2);
        header.Height = LittleEndian(bytes, 20, 2);
        header.Planes = static_cast<int>(LittleEndian(bytes, 22, 2));
        header.BitsPerPixel = static_cast<int>(LittleEndian(bytes, 24, 2));
    } else {
        header.Width = static_cast<std::int32_t>(LittleEndian(bytes, 18, 4));
        header.Height = static_cast<std::int32_t>(LittleEndian(bytes, 22, 4));
        header.Planes = static_cast<int>(LittleEndian(bytes, 26, 2));
        header.BitsPerPixel = static_cast<int>(LittleEndian(bytes, 28, 2));
        header.Compression = LittleEndian(bytes, 30, 4);
        header.PaletteColours = LittleEndian(bytes, 46, 4);
    }

    // Pixels are taken from the stated offset, or from just after the
    // headers, masks and palette when the offset points inside them.
    if ((header.Compression == Bitfields || header.Compression == AlphaBitfields) && !core && size >= 66) {
        // The masks follow a 40-byte header at bytes 54..65, which the size of 66 bytes or more
        // guarantees.
        header.RedMask = LittleEndian(bytes, 54, 4);
        header.GreenMask = LittleEndian(bytes, 58, 4);
        header.BlueMask = LittleEndian(bytes, 62, 4);
    } else if (header.BitsPerPixel == 16 && header.Compression == NoCompression) {
        // An uncompressed 16-bit pixel is 5 bits each of red, green and blue.
        header.RedMask = 0x7C00;
        header.GreenMask = 0x03E0;
        header.BlueMask = 0x001F;
    }

    std::int64_t headersEnd = FileHeaderSize + infoSize;
    // Only a 40-byte info header keeps its masks after itself: 12 bytes, or 16 with an alpha mask.
    // Larger headers hold the masks inside.
    if (infoSize == 40 && header.Compression == Bitfields)
        headersEnd += 12;
    if (infoSize == 40 && header.Compression == AlphaBitfields)
        headersEnd += 16;
    if (header.BitsPerPixel <= 8) {
        // For example, 8 bits and PaletteColours 0 give 256 entries of 4 bytes, so headersEnd
        // becomes 14 + 40 + 1024 = 1078.
        const std::int64_t colours = header.PaletteColours != 0 ? header.PaletteColours : 1LL << header.BitsPerPixel;
        headersEnd += colours * (core ? 3 : 4);
    }
    // The stated offset sits at byte 10; taking the larger value keeps pixel data from being read
    // inside the headers, masks or palette.
    header.PixelsStart = std::max<std::int64_t>(LittleEndian(bytes, 10, 4), headersEnd);
    return header;
}

bool IsRunLengthEncoded(const BitmapHeader& header)
{
    return header.Compression == Rle8 || header.Compression == Rle4;
}

namespace {

// The info header sizes of bitmaps with bit fields or plain 24-bit rows.
bool KnownInfoSize(const BitmapHeader& header)
{
    constexpr std::int64_t knownSizes[] = {40, 64, 108, 124};
    return std::find(std::begin(knownSizes), std::end(knownSizes), header.InfoSize) != std::end(knownSizes);
}

}  // namespace

bool HasBitFields(const BitmapHeader& header)
{
    const bool masked = header.Compression == Bitfields || header.Compression == AlphaBitfields;
    // A 64-byte header is the older kind, where compression 3 means another thing.
    return KnownInfoSize(header) && header.InfoSize != 64 && header.Planes == 1
           && ((header.BitsPerPixel == 16 && (masked || header.Compression == NoCompression))
               || (header.BitsPerPixel == 32 && masked));
}

bool IsPlain24Bit(const BitmapHeader& header)
{
    return KnownInfoSize(header) && header.Planes == 1 && header.BitsPerPixel == 24
           && header.Compression == NoCompression;
}

namespace {

bool IsUncompressed(const BitmapHeader& header)
{
    return header.Compression == NoCompression || header.Compression == Bitfields
           || header.Compression == AlphaBitfields;
}

std::int64_t RowBytesOf(const BitmapHeader& header)
{
    // Rows are padded to whole 4-byte words: a width of 3 at 24 bits gives (72 + 31) / 32 * 4 = 12
    // bytes.
    return (header.Width * header.BitsPerPixel + 31) / 32 * 4;
}

}  // namespace

std::optional<std::int64_t> BitmapDataEnd(const BitmapHeader& header)
{
    const std::int64_t height = header.Height < 0 ? -header.Height : header.Height;
    const std::int64_t rowBytes = RowBytesOf(header);
    // A compressed bitmap's headers do not state how long its data is, so none is given for it.
    if (!IsUncompressed(header) || header.Width <= 0 || rowBytes <= 0 || header.Width * height > MaxPicturePixels)
        return std::nullopt;
    return header.PixelsStart + rowBytes * height;
}

void CheckBitmapHeader(const BitmapHeader& header, std::int64_t fileSize, const std::string& kindName)
{
    const std::int64_t height = header.Height < 0 ? -header.Height : header.Height;
    // A zero height is rejected here because the height checks below would let it through.
    if (header.Width <= 0 || height == 0 || header.PixelsStart >= fileSize)
        throw InvalidPicture(kindName);
    const std::int64_t rowBytes = RowBytesOf(header);
    // Dividing rather than multiplying compares without overflow: a 1000-byte file with pixels at
    // 54 and 12-byte rows holds at most 78 rows.
    if (IsUncompressed(header) && rowBytes > 0 && height > (fileSize - header.PixelsStart) / rowBytes)
        throw InvalidPicture(kindName);
    CheckPictureSize(header.Width, height);
    // Bitmaps of other depths have always been refused beyond this size.
    constexpr std::int64_t OtherDepthPixels = 1LL << 28;
    if (!IsPlain24Bit(header) && header.Width * height > OtherDepthPixels)
        throw OutOfResources();
}

std::vector<std::uint8_t> Bitmap24Headers(int width, int height)
{
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(RowBytes(width) * height);
    std::vector<std::uint8_t> bytes{'B', 'M'};
    // The file size is the 54 bytes of headers plus the rows, each RowBytes(width) bytes, padding
    // included.
    PutLittleEndian(bytes, 54 + pixelBytes, 4);
    PutLittleEndian(bytes, 0, 4);
    // The pixels start right after the file header and the 40-byte info header.
    PutLittleEndian(bytes, 54, 4);
    PutLittleEndian(bytes, 40, 4);
    PutLittleEndian(bytes, width, 4);
    // A positive height states that the rows are stored bottom first.
    PutLittleEndian(bytes, height, 4);
    PutLittleEndian(bytes, 1, 2);   // planes
    PutLittleEndian(bytes, 24, 2);  // bits per pixel
    PutLittleEndian(bytes, NoCompression, 4);
    PutLittleEndian(bytes, pixelBytes, 4);
    PutLittleEndian(bytes, PixelsPerMetre, 4);
    PutLittleEndian(bytes, PixelsPerMetre, 4);
    PutLittleEndian(bytes, 0, 4);  // colours used
    PutLittleEndian(bytes, 0, 4);  // important colours
    return bytes;
}

std::vector<iovec> RowsInFileOrder(const imaging::ConstPixelRows& rows, bool topFirst)
{
    std::vector<iovec> vectors(rows.Height);
    for (int i = 0; i < rows.Height; ++i) {
        // iovec has one type for reads and writes, so its base is not const.
        auto* row = const_cast<std::uint8_t*>(rows.ScanLine(topFirst ? i : rows.Height - 1 - i));
        // Each entry covers a whole padded row, so the entries match the rows as they lie one
        // after another in the file.
        vectors[i] = {row, static_cast<std::size_t>(RowBytes(rows.Width))};
    }
    return vectors;
}
