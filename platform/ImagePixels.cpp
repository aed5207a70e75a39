#include "platform/ImagePixels.h"

#include "pictures/Exception.h"

#include <algorithm>
#include <cstring>

namespace {

// One row of 32-bit pixels (blue, green, red, a fourth byte, in memory
// order) packed to 24 bits. to may be from itself: every byte is written at
// or before where it was read from.
void PackRow32(const std::uint8_t* from, std::uint8_t* to, int width)
{
    for (int x = 0; x < width; ++x) {
        to[3 * x] = from[4 * x];
        to[3 * x + 1] = from[4 * x + 1];
        to[3 * x + 2] = from[4 * x + 2];
    }
}

}  // namespace

PixelBuffer PixelsOfImage(const QImage& image)
{
    const int width = image.width(), height = image.height();
    PixelBuffer pixels(width, height);
    const imaging::PixelRows rows = pixels.Rows();
    if (image.format() == QImage::Format_RGB32) {
        for (int y = 0; y < height; ++y)
            PackRow32(image.constScanLine(y), rows.ScanLine(y), width);
    } else {
        // Qt's conversion, in bands small enough that it runs them on this
        // thread: for larger ones it waits on threads of its pool, for ever
        // when none can be started.
        const int bandRows = std::max(1, 65536 / width);
        for (int top = 0; top < height; top += bandRows) {
            const int bandHeight = std::min(bandRows, height - top);
            QImage band(image.constScanLine(top), width, bandHeight, image.bytesPerLine(), image.format());
            band.setColorTable(image.colorTable());
            const QImage converted = band.convertToFormat(QImage::Format_BGR888);
            if (converted.isNull())
                throw OutOfResources();
            for (int y = 0; y < bandHeight; ++y)
                std::memcpy(rows.ScanLine(top + y), converted.constScanLine(y), std::size_t{3} * width);
        }
    }
    pixels.ClearPadding();
    return pixels;
}
