#pragma once

#include <cstdint>
#include <span>

namespace pictures {

// The orientation, 1 to 8, that an EXIF block states for the picture it
// comes with (tag 0x0112 of its first directory); 1 when the block states
// none or is not one. exif starts at the TIFF header, past "Exif\0\0".
int ExifOrientation(std::span<const std::uint8_t> exif);

}  // namespace pictures
