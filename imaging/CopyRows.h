#pragma once

#include "imaging/PixelRows.h"

namespace imaging {

// Copies every row of source into destination, padding included, in bands
// of rows on ThreadCount() threads. Both pictures have the same size and
// stride.
void CopyRows(const ConstPixelRows& source, const PixelRows& destination);

}  // namespace imaging
