#pragma once

#include "imaging/PixelRows.h"

namespace imaging {

// Each byte of out shows how far the same byte of after lies from before's:
// 0 where they are equal, otherwise 64 + 191 d / 255 rounded for a
// difference d of 1..255, so that a difference of 1 stands out from black.
// All three have the same size. In bands on every core.
void ShowDifference(const ConstPixelRows& before, const ConstPixelRows& after, const PixelRows& out);

}  // namespace imaging
