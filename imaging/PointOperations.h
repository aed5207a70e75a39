#pragma once

#include "imaging/PixelRows.h"

#include <cstdint>

namespace imaging {

// Each pixel becomes its gray level (Luma) in all three bytes.
void Grayscale(const PixelRows& rows);
// Grayscale, returning the sum of the gray levels written.
std::uint64_t GrayscaleSum(const PixelRows& rows);

// Each pixel becomes white when its Luma is strictly greater than threshold,
// black otherwise.
void Binarize(const PixelRows& rows, int threshold);

// Adds offset to every byte on its own, clamped to 0..255.
void Brightness(const PixelRows& rows, int offset);

// Every byte becomes 255 minus itself.
void Negative(const PixelRows& rows);

}  // namespace imaging
