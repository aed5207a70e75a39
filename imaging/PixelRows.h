#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace imaging {

// The order of a pixel's three bytes: blue first, the pictures' own layout,
// or red first, as arrays handed in from outside often hold them. The
// operations that tell the channels apart (the gray level's weights, the
// filters' blue byte) read the order from the view, so a picture in either
// order is worked on where it lies.
enum class ChannelOrder { Bgr, Rgb };

// The byte of a pixel that holds its blue, and the one that holds its red.
constexpr int BlueByte(ChannelOrder order) { return order == ChannelOrder::Rgb ? 2 : 0; }
constexpr int RedByte(ChannelOrder order) { return 2 - BlueByte(order); }

// Calls run with order as a compile-time constant (a std::integral_constant),
// so that a pixel loop is built for each order and the choice is made once,
// outside it.
template <typename Run>
decltype(auto) InOrder(ChannelOrder order, Run run)
{
    if (order == ChannelOrder::Rgb)
        return run(std::integral_constant<ChannelOrder, ChannelOrder::Rgb>{});
    return run(std::integral_constant<ChannelOrder, ChannelOrder::Bgr>{});
}

// A view of a 24-bit picture's rows, row 0 at the top. Pixel x of a row is
// bytes 3x, 3x + 1 and 3x + 2: blue, green, red in the default order, red,
// green, blue in the other. Rows may be padded: no operation touches a byte
// past 3 * Width of a row. Offsets within a picture are computed in
// std::ptrdiff_t: 3 * Width alone exceeds an int from 715,827,883 pixels on.
struct ConstPixelRows;

struct PixelRows {
    std::uint8_t* Row0 = nullptr;
    std::ptrdiff_t Stride = 0;
    int Width = 0;
    int Height = 0;
    ChannelOrder Order = ChannelOrder::Bgr;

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
    ChannelOrder Order = ChannelOrder::Bgr;

    const std::uint8_t* ScanLine(int y) const { return Row0 + Stride * y; }
};

inline PixelRows::operator ConstPixelRows() const
{
    return {Row0, Stride, Width, Height, Order};
}

// A rectangle of a picture: columns Left to Right - 1 of rows Top to
// Bottom - 1.
struct PicturePart {
    int Left, Top, Right, Bottom;
};

// The pixels of part of rows, in the same order, as a picture of their own.
inline PixelRows PartOf(const PixelRows& rows, const PicturePart& part)
{
    return {rows.ScanLine(part.Top) + std::ptrdiff_t{3} * part.Left, rows.Stride, part.Right - part.Left,
            part.Bottom - part.Top, rows.Order};
}

}  // namespace imaging
