#pragma once

#include "imaging/PixelRows.h"

namespace imaging {

// The side of a picture halved: an odd side keeps its last pixel.
inline int HalvedSide(int side)
{
    return (side + 1) / 2;
}

// Writes into half (HalvedSide of source's width and height) the average of
// each 2 × 2 block of source's pixels, channel by channel, rounded half up;
// a block cut short by an odd side averages the pixels it has. In bands on
// every core.
void HalvePicture(const ConstPixelRows& source, const PixelRows& half);

}  // namespace imaging
