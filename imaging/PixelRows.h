#pragma once

#include <cstddef>
#include <cstdint>

namespace imaging {

// A view of a 24-bit picture's rows, row 0 at the top. Pixel x of a row is
// bytes 3x (blue), 3x + 1 (green) and 3x + 2 (red). Rows may be padded: no
// operation touches a byte past 3 * Width of a row.
struct ConstPixelRows;

struct PixelRows {
    std::uint8_t* Row0 = nullptr;
    std::ptrdiff_t Stride = 0;
    int Width = 0;
    int Height = 0;

    std::uint8_t* ScanLine(int y) const { return Row0 + Stride * y; }
    operator ConstPixelRows() const;
};

// The same view of rows that are only read: a source picture, a picture
// being written to a file. Nothing can be written through it.
struct ConstPixelRows {
    const std::uint8_t* Row0 = nullptr;
    std::ptrdiff_t Stride = 0;
    int Width = 0;
    int Height = 0;

    const std::uint8_t* ScanLine(int y) const { return Row0 + Stride * y; }
};

inline PixelRows::operator ConstPixelRows() const
{
    return {Row0, Stride, Width, Height};
}

// A rectangle of a picture: columns Left to Right - 1 of rows Top to
// Bottom - 1.
struct PicturePart {
    int Left, Top, Right, Bottom;
};

}  // namespace imaging
