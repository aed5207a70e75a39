#pragma once

#include "imaging/Counting.h"
#include "imaging/PixelRows.h"

#include <array>

namespace imaging {

// The stretched value of a channel value t about its channel mean m: 2t - m,
// clamped to 0..255. Values below the mean get darker, values above brighter.
inline int StretchValue(int t, int m)
{
    const int r = 2 * t - m;
    return r < 0 ? 0 : (r > 255 ? 255 : r);
}

// Replaces every byte by StretchValue of it about the mean given for its
// channel (blue, green, red), in bands of rows. A picture cut into pieces is
// stretched piece by piece with the whole picture's means.
void StretchChannels(const PixelRows& rows, const std::array<int, 3>& means);

// Stretches each channel (blue, green, red) about its own mean over the
// whole picture. The means are truncated integer averages.
void ColourContrast(const PixelRows& rows);

// Turns the picture gray with Luma, then stretches the gray levels about
// their truncated mean. The mean is taken after the whole picture is gray,
// so a picture that was already gray loses one level first.
void GrayContrast(const PixelRows& rows);

// The means the two stretches take, from the level counts of the whole
// source: those of blue, green and red, and the gray mean three times. The
// same truncated integers as the stretches compute themselves.
std::array<int, 3> ChannelMeans(const Histograms& levels);
std::array<int, 3> GrayMeans(const Histograms& levels);

// Part of the result of a stretch about means, from source into the same
// place of result; source is never changed. StretchPart is the colour
// stretch's part, GrayStretchPart the gray one's (gray first, then the
// stretch).
void StretchPart(const ConstPixelRows& source, const PixelRows& result, const PicturePart& part,
                 const std::array<int, 3>& means);
void GrayStretchPart(const ConstPixelRows& source, const PixelRows& result, const PicturePart& part,
                     const std::array<int, 3>& means);

}  // namespace imaging
