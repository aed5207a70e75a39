#include "pictures/PixelsDestination.h"

#include "pictures/Exception.h"

imaging::PixelRows PixelsDestination::Start(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw pictures::CodecFailure{pictures::CodecFailure::Invalid};
    pixels_ = PixelBuffer(width, height);
    pixels_.ClearPadding();
    return pixels_.Rows();
}

void PixelsDestination::Arrived(int rows)
{
    arrived_.store(rows);
}
