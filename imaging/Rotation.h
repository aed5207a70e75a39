#pragma once

#include "imaging/Bands.h"
#include "imaging/PixelRows.h"

namespace imaging {

// A planned turn of a picture by a whole number of degrees: the cosine and
// sine as floats, the least corner of the turned picture, and the size of the
// destination it needs (Width x Height).
struct Rotation {
    float CosA, SinA, MinX, MinY;
    int Width, Height;
};

// Works out the angle's cosine and sine and the turned picture's extent for a
// source of sourceWidth x sourceHeight (both at least 0).
Rotation PlanRotation(int angle, int sourceWidth, int sourceHeight);

// Fills every pixel of destination, which is Width x Height, by inverse
// mapping: a destination pixel onto which a source pixel falls takes that
// pixel's colour, chosen by truncation; the others are white. What the
// destination held before is never read. The rows are filled in bands, the
// bottom one first, as a bitmap file stores them; steps is told of each band
// as it begins and once it is final.
void FillRotation(const Rotation& rotation, const ConstPixelRows& source, const PixelRows& destination,
                  const FillSteps& steps = {});

// Fills part of destination (Width x Height) as FillRotation fills it, the
// same bytes whatever parts the destination is made in.
void FillRotationPart(const Rotation& rotation, const ConstPixelRows& source, const PixelRows& destination,
                      const PicturePart& part);

}  // namespace imaging
