#pragma once

#include "pictures/PixelBuffer.h"

#include <QImage>

// Any Qt image (a pasted or dropped one) as 24-bit pixels, converted on the
// calling thread.
PixelBuffer PixelsOfImage(const QImage& image);
