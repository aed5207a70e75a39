#pragma once

#include "imaging/PixelRows.h"

namespace imaging {

// The 3x3 filters. Each takes the blue byte of every pixel and writes one
// value, computed from the blue bytes of the pixel's 3x3 window, into the
// blue, green and red bytes of the pixel; neighbours outside the picture count
// as 0. The tests hold each against its plain definition (WorkGrid, in
// tests/imaging):
void MeanFilter(const PixelRows& rows);     // Mean3x3
void MedianFilter(const PixelRows& rows);   // Median3x3
void EdgeFilter(const PixelRows& rows);     // RowGradient + ColumnGradient
void DilationFilter(const PixelRows& rows); // min(NeighbourSum8, 255)
void ErosionFilter(const PixelRows& rows);  // And3x3

// The same filters made for part of the picture only, from source into the
// same place of result (of the source's size); source is never changed, so
// parts may be made in any order and give the bytes of the whole.
void MeanFilterPart(const ConstPixelRows& source, const PixelRows& result, const PicturePart& part);
void MedianFilterPart(const ConstPixelRows& source, const PixelRows& result, const PicturePart& part);
void EdgeFilterPart(const ConstPixelRows& source, const PixelRows& result, const PicturePart& part);
void DilationFilterPart(const ConstPixelRows& source, const PixelRows& result, const PicturePart& part);
void ErosionFilterPart(const ConstPixelRows& source, const PixelRows& result, const PicturePart& part);

}  // namespace imaging
