#pragma once

// The bitmap file format as this program reads and writes it itself: the
// headers, checked before any reader trusts them, and 24-bit pixel data
// moved straight between the file and the picture's rows.

#include "imaging/PixelRows.h"

#include <sys/uio.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What the headers of a bitmap file claim.
struct BitmapHeader {
    std::int64_t InfoSize = 0;
    std::int64_t Width = 0;
    std::int64_t Height = 0;  // negative when rows are stored top first
    int Planes = 1;
    int BitsPerPixel = 0;
    std::uint32_t Compression = 0;
    std::uint32_t PaletteColours = 0;  // as stated; 0 for every colour of the depth
    std::int64_t PixelsStart = 0;  // where the pixel data is taken from
    // The bits of a 16- or 32-bit pixel that hold each channel: the header's
    // masks, or 5 bits each for a 16-bit bitmap without masks.
    std::uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0;
};

// The file header and the core (12-byte) or info (40 bytes and more) header
// at the start of bytes, or nothing when bytes are too short for them.
std::optional<BitmapHeader> ReadBitmapHeader(std::span<const std::uint8_t> bytes);

bool IsRunLengthEncoded(const BitmapHeader& header);

// Whether the pixels are 16- or 32-bit bit fields that this program scales
// to 8 bits, rounded (a shift alone would make full 5-bit intensity 248
// rather than 255).
bool HasBitFields(const BitmapHeader& header);

// Whether the pixels are plain 24-bit rows, which this program moves
// straight into a picture's rows; the other depths are decoded apart
// (BitmapDepths.h).
bool IsPlain24Bit(const BitmapHeader& header);

// Where the pixel data of an uncompressed bitmap ends, as its headers claim;
// nothing for a compressed one, or one whose headers claim no size or more
// pixels than any picture holds.
std::optional<std::int64_t> BitmapDataEnd(const BitmapHeader& header);

// Checks the headers against the size of the file: raises "<kindName> image
// is not valid" when the pixel data cannot be there in full, and "Out of
// system resources" when the picture is too large to hold or, for a bitmap
// of another depth, larger than 2^28 pixels (the bound such bitmaps have
// always had).
void CheckBitmapHeader(const BitmapHeader& header, std::int64_t fileSize, const std::string& kindName);

// The 54 bytes of headers of a 24-bit bitmap file of width x height pixels,
// rows stored bottom first.
std::vector<std::uint8_t> Bitmap24Headers(int width, int height);

// One entry per row of a 24-bit picture (RowBytes(Width) bytes each,
// padding included) in the order a bottom-first file stores them, or top
// first when topFirst is set.
// The rows are only read through the entries unless the caller hands them to
// a read, which it does with a bitmap's own writable rows.
std::vector<iovec> RowsInFileOrder(const imaging::ConstPixelRows& rows, bool topFirst);
