#pragma once

// Icon files, read by this program as Qt's icon reader read them before:
// the first image of the directory, either a PNG (through the codec
// library) or a device-independent bitmap of 1, 4, 8, 24 or 32 bits: one of
// a palette with its AND mask, where a masked pixel is black; one of 24 or
// 32 bits without it, a 32-bit pixel's colour as its alpha rounds it.

#include "pictures/PixelBuffer.h"

#include <cstdint>
#include <span>

// The first image of an icon file's bytes. Raises "Icon image is not valid"
// for bytes that are no complete icon, and "Out of system resources" for
// one beyond the bound or memory that cannot be had.
PixelBuffer IconPixels(std::span<const std::uint8_t> bytes);
