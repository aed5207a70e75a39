#include "imaging/PointOperations.h"

#include "imaging/Luma.h"

#include <cstdint>

namespace imaging {

void Grayscale(const PixelRows& rows)
{
    for (int y = 0; y < rows.Height; ++y) {
        std::uint8_t* p = rows.ScanLine(y);
        for (int x = 0; x < rows.Width; ++x, p += 3) {
            const auto g = static_cast<std::uint8_t>(Luma(p[0], p[1], p[2]));
            p[0] = g;
            p[1] = g;
            p[2] = g;
        }
    }
}

void Binarize(const PixelRows& rows, int threshold)
{
    for (int y = 0; y < rows.Height; ++y) {
        std::uint8_t* p = rows.ScanLine(y);
        for (int x = 0; x < rows.Width; ++x, p += 3) {
            const std::uint8_t v = Luma(p[0], p[1], p[2]) > threshold ? 255 : 0;
            p[0] = v;
            p[1] = v;
            p[2] = v;
        }
    }
}

void Brightness(const PixelRows& rows, int offset)
{
    const int bytes = rows.Width * 3;
    for (int y = 0; y < rows.Height; ++y) {
        std::uint8_t* p = rows.ScanLine(y);
        for (int i = 0; i < bytes; ++i) {
            const int s = p[i] + offset;
            p[i] = static_cast<std::uint8_t>(s < 0 ? 0 : (s > 255 ? 255 : s));
        }
    }
}

void Negative(const PixelRows& rows)
{
    const int bytes = rows.Width * 3;
    for (int y = 0; y < rows.Height; ++y) {
        std::uint8_t* p = rows.ScanLine(y);
        for (int i = 0; i < bytes; ++i)
            p[i] = static_cast<std::uint8_t>(255 - p[i]);
    }
}

}  // namespace imaging
