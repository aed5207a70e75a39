#pragma once

// numpy arrays as pictures: checking what the module is given, and handing
// back pictures as arrays that own their pixels.

#include "imaging/PixelRows.h"
#include "pictures/PixelBuffer.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

// The order of an array's three bytes per pixel.
enum class ByteOrder { Rgb, Bgr };

// "rgb" or "bgr"; raises ValueError for anything else.
ByteOrder ByteOrderNamed(const std::string& name);

// The rows of an array of shape (height, width, 3) and dtype uint8 whose
// pixels lie side by side in each row (strides (any, 3, 1)), without a copy.
// Raises TypeError for another type or dtype, ValueError for another shape,
// an empty picture or other strides; each says what was expected.
imaging::ConstPixelRows RowsOfArray(const pybind11::object& array);

// A new picture with the pixels of rows, red and blue swapped when swap is
// set, padding cleared; copied in bands on the threads an operation may use.
PixelBuffer CopyPicture(const imaging::ConstPixelRows& rows, bool swap);

// Swaps the first and the third byte of every pixel, in bands.
void SwapRedAndBlue(const imaging::PixelRows& rows);

// An array of shape (height, width, 3) over rows, which owner keeps alive:
// the array holds owner, and gives it back when the array goes.
template <typename Owner>
pybind11::array ArrayOver(Owner owner, const imaging::PixelRows& rows)
{
    auto* held = new Owner(std::move(owner));
    pybind11::capsule keeper(held, [](void* p) { delete static_cast<Owner*>(p); });
    return pybind11::array_t<std::uint8_t>({rows.Height, rows.Width, 3}, {rows.Stride, std::ptrdiff_t{3}, std::ptrdiff_t{1}},
                                           rows.Row0, keeper);
}
