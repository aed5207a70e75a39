/*
 * Turns pixels upright: orientation 1 returns the same buffer, and any other fills a new buffer
 * sized for the turned picture.
 */
#include "pictures/Upright.h"

#include "imaging/Orientation.h"

PixelBuffer Upright(PixelBuffer pixels, int orientation)
{
    if (orientation == 1)
        return pixels;
    const imaging::PictureSize size = imaging::OrientedSize(pixels.Width(), pixels.Height(), orientation);
    PixelBuffer upright(size.Width, size.Height);
    imaging::Orient(pixels.Rows(), upright.Rows(), orientation);
    upright.ClearPadding();
    return upright;
}
