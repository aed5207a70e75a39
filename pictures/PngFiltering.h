#pragma once

// A PNG row of 8-bit RGB as the file stores it before deflate: a filter
// type byte, then each byte less its prediction from the pixel to the left
// and the row above.

#include <cstddef>
#include <cstdint>

namespace pictures {

// Blue, green, red pixels as red, green, blue.
void RgbOfBgr(const std::uint8_t* bgr, std::uint8_t* rgb, int width);

// The filtered row of rgb (3 * width bytes) into out (1 + 3 * width bytes),
// below the row above (all zero above the top row). Each row takes the
// filter whose bytes, read as signed, have the smallest sum of magnitudes.
void FilterRow(const std::uint8_t* rgb, const std::uint8_t* above, int width, std::uint8_t* out);

}  // namespace pictures
