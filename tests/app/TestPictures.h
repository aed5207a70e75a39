#pragma once

#include "platform/TBitmap.h"
#include "tests/platform/TestFiles.h"

#include <QImage>

// A picture whose every pixel differs from its neighbours.
inline TBitmap Pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37) % 256, (y * 59) % 256, ((x + y) * 11) % 256));
    return TBitmap::FromImage(image);
}

// Black and white pixels in turn, along rows and columns.
inline TBitmap Checkerboard(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return TBitmap::FromImage(image);
}

// Pixels that differ between two pictures of one size.
inline int ChangedPixels(const TBitmap& a, const TBitmap& b)
{
    int changed = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            changed += PixelOf(a, x, y) != PixelOf(b, x, y);
    return changed;
}
