#include "imaging/PointOperations.h"

#include "imaging/Luma.h"
#include "imaging/Vectorised.h"

#include <cstdint>

// The size is read into locals before each loop: a byte written through a
// row pointer may alias anything, so the compiler would otherwise reread it
// after every store and give up vectorising.
namespace imaging {

BMPLAB_VECTORISED void Grayscale(const PixelRows& rows)
{
    const int width = rows.Width, height = rows.Height;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = rows.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const auto g = static_cast<std::uint8_t>(Luma(p[3 * x], p[3 * x + 1], p[3 * x + 2]));
            p[3 * x] = g;
            p[3 * x + 1] = g;
            p[3 * x + 2] = g;
        }
    }
}

BMPLAB_VECTORISED void Binarize(const PixelRows& rows, int threshold)
{
    const int width = rows.Width, height = rows.Height;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = rows.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t v = Luma(p[3 * x], p[3 * x + 1], p[3 * x + 2]) > threshold ? 255 : 0;
            p[3 * x] = v;
            p[3 * x + 1] = v;
            p[3 * x + 2] = v;
        }
    }
}

BMPLAB_VECTORISED void Brightness(const PixelRows& rows, int offset)
{
    // offset lies in -255..255: add its positive part with a ceiling at 255,
    // then take its negative part away with a floor at 0. Kept in bytes, the
    // loop compiles to saturating vector arithmetic.
    const auto up = static_cast<std::uint8_t>(offset > 0 ? offset : 0);
    const auto down = static_cast<std::uint8_t>(offset < 0 ? -offset : 0);
    const int bytes = rows.Width * 3, height = rows.Height;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = rows.ScanLine(y);
        for (int i = 0; i < bytes; ++i) {
            std::uint8_t v = p[i];
            v = v > 255 - up ? 255 : static_cast<std::uint8_t>(v + up);
            v = v < down ? 0 : static_cast<std::uint8_t>(v - down);
            p[i] = v;
        }
    }
}

BMPLAB_VECTORISED void Negative(const PixelRows& rows)
{
    const int bytes = rows.Width * 3, height = rows.Height;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = rows.ScanLine(y);
        for (int i = 0; i < bytes; ++i)
            p[i] = static_cast<std::uint8_t>(255 - p[i]);
    }
}

}  // namespace imaging
