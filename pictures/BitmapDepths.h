#pragma once

// The bitmaps that are neither plain 24-bit rows nor bit fields, decoded by
// this program as Qt's bitmap reader decoded them before: palette indexes of
// 1, 4 or 8 bits, uncompressed or run-length encoded, 16 bits under a core
// or OS/2 header, 24 bits under a core header, and 32 bits without masks.

#include "pictures/BitmapFile.h"
#include "pictures/PixelBuffer.h"

#include <cstdint>
#include <span>

// Whether the headers describe such a bitmap this program decodes: a known
// header size, one plane, a depth of 1, 4, 8, 24 or 32 bits and a
// compression that depth takes, a palette of at most 256 colours.
bool IsOtherDepth(const BitmapHeader& header);

// The pixels of such a bitmap, whose headers CheckBitmapHeader passed, from
// the file's bytes. Palette indexes past the palette are black; pixels that
// the runs of a compressed bitmap leave out are index 0, and so are those of
// a record cut short by the end of the file. Raises "Bitmap image is not
// valid" when the palette is not there whole.
PixelBuffer OtherDepthPixels(const BitmapHeader& header, std::span<const std::uint8_t> bytes);
