/*
 * Copies a picture band by band on several threads.
 */
#include "imaging/CopyRows.h"

#include "imaging/Bands.h"

#include <cstddef>
#include <cstring>

namespace imaging {

void CopyRows(const ConstPixelRows& source, const PixelRows& destination)
{
    RunBands(SplitIntoBands(source.Height, source.Width), [&](int first, int last) {
        // Rows lie Stride bytes apart, so one copy covers the whole band, padding included.
        std::memcpy(destination.ScanLine(first), source.ScanLine(first),
                    static_cast<std::size_t>(source.Stride) * static_cast<std::size_t>(last - first));
    });
}

}  // namespace imaging
