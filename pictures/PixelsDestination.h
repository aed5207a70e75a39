#pragma once

// Where a decoder puts its rows: a picture's own pixel memory, had once the
// decoder states the size, and a record of the rows that are final.

#include "pictures/Codecs.h"
#include "pictures/PixelBuffer.h"

#include <atomic>

class PixelsDestination final : public pictures::RowsDestination {
public:
    // Has the pixels checked and allocated ("Out of system resources" when
    // the picture is beyond the bound or its memory cannot be had), their
    // padding zero.
    imaging::PixelRows Start(int width, int height) override;
    void Arrived(int rows) override;

    // The rows that are final so far (a window paints them while the rest
    // arrive); none before Start.
    int RowsArrived() const { return arrived_.load(); }
    // The pixels, once the decoder is done with them.
    PixelBuffer Take() { return std::move(pixels_); }

private:
    PixelBuffer pixels_;
    std::atomic<int> arrived_ = 0;
};
