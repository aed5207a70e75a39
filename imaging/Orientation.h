#pragma once

#include "imaging/Operations.h"
#include "imaging/PixelRows.h"

namespace imaging {

// Photos state how they are meant to be seen by an EXIF orientation, 1 to 8:
// 1 as stored, 2 mirrored left to right, 3 turned half round, 4 mirrored top
// to bottom, 5 mirrored along the diagonal from the top left, 6 turned a
// quarter clockwise, 7 mirrored along the other diagonal, 8 turned a
// quarter counter-clockwise. 5 to 8 swap width and height.
PictureSize OrientedSize(int width, int height, int orientation);

// Writes source as orientation says into destination, which has
// OrientedSize of source.
void Orient(const ConstPixelRows& source, const PixelRows& destination, int orientation);

}  // namespace imaging
