#pragma once

#include "pictures/PixelBuffer.h"

// The pixels as they are meant to be seen, by an EXIF orientation (1 to 8;
// see imaging/Orientation.h). Raises "Out of system resources" when the
// turned copy cannot be had.
PixelBuffer Upright(PixelBuffer pixels, int orientation);
