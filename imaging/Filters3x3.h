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

}  // namespace imaging
