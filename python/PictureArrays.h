#pragma once

// numpy arrays as pictures: checking what the module is given, reading its
// pixels where they lie when their layout allows, and making the arrays
// handed back (new, C-contiguous, owning their memory).

#include "imaging/PixelRows.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A value the caller gave that the module cannot take: a ValueError that is
// also a bmplab.Error.
struct InvalidValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "rgb" or "bgr", in any case; raises ValueError for anything else.
imaging::ChannelOrder ChannelOrderNamed(const std::string& name);

// An array given as a picture: dtype uint8, of shape (height, width) or
// (height, width, 1) (gray: each level v taken as the pixel (v, v, v)), (height, width, 3) or
// (height, width, 4) (the fourth byte alpha, which the operations leave
// alone), with any strides; or empty, of any number of channels. Made with the interpreter held: raises TypeError
// for another type or dtype, ValueError for another shape, each saying what
// is accepted, and "Out of system resources" beyond the programs' bound of
// pixels.
class ArrayPicture {
public:
    ArrayPicture(const pybind11::object& object, imaging::ChannelOrder order);

    const pybind11::array& Array() const { return array_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // 1 for a gray array, else 3 or 4.
    int Channels() const { return channels_; }
    // Whether a gray array has an axis of one channel: (height, width, 1).
    bool GrayWithAxis() const { return channels_ == 1 && array_.ndim() == 3; }
    bool Empty() const { return empty_; }
    // An empty array of the same shape.
    pybind11::array EmptyResult() const;

    // The picture's three bytes per pixel: the array's own rows where each
    // row's pixels lie side by side, 3 bytes each; otherwise a copy in that
    // layout, made on the first call (without the interpreter, which must
    // not be needed meanwhile).
    imaging::ConstPixelRows Rows();
    // Copies Rows() into rows of the same size, in bands.
    void CopyTo(const imaging::PixelRows& rows);

    // Whether each row's pixels lie side by side, 3 bytes each: Rows() is
    // then the array's own.
    bool PixelsSideBySide() const;

private:
    void CopyPixels(const imaging::PixelRows& to) const;

    pybind11::array array_;
    imaging::ChannelOrder order_;
    int width_ = 0, height_ = 0, channels_ = 3;
    bool empty_ = false;
    const std::uint8_t* data_ = nullptr;
    std::ptrdiff_t strides_[3] = {};
    std::vector<std::uint8_t> copy_;
};

// A new C-contiguous array of shape (height, width, channels), or (height,
// width) when channels is 1, its bytes not yet set. "Out of system resources"
// beyond the programs' bound or when numpy cannot have the memory.
pybind11::array NewArray(int height, int width, int channels);

// The rows of a new array of three bytes per pixel made by NewArray.
imaging::PixelRows RowsOfNew(pybind11::array& array, imaging::ChannelOrder order);

// Each pixel's first byte of rows into the same place of a gray array, in
// bands; the three bytes of every pixel of rows are equal.
void TakeGray(const imaging::ConstPixelRows& rows, pybind11::array& gray);

// The three bytes of every pixel of rows into the first three of each pixel
// of picture, the fourth from alpha (an array of (height, width) or
// (height, width, 4), its alpha the last byte), in bands.
void JoinAlpha(const imaging::ConstPixelRows& rows, const pybind11::array& alpha, pybind11::array& picture);
