#pragma once

// Where a decoder puts its rows: a picture's own pixel memory, had once the
// decoder states the size, and a record of the rows that are final.

#include "pictures/Codecs.h"
#include "pictures/PixelBuffer.h"

#include <atomic>
#include <thread>

class PixelsDestination final : public pictures::RowsDestination {
public:
    PixelsDestination() = default;
    PixelsDestination(const PixelsDestination&) = delete;
    PixelsDestination& operator=(const PixelsDestination&) = delete;
    ~PixelsDestination() override;

    // Has the pixels checked and allocated ("Out of system resources" when
    // the picture is beyond the bound or its memory cannot be had), their
    // padding zero.
    imaging::PixelRows Start(int width, int height) override;
    // Has the pixels checked and allocated as Start does, but their pages
    // backed by another thread, top first, while the decoder works on the
    // rows above; each row's padding is zero once Writing has named it.
    imaging::PixelRows StartInOrder(int width, int height) override;
    void Writing(int first, int last) override;
    void Arrived(int rows) override;

    // The rows that are final so far (a window paints them while the rest
    // arrive); none before Start.
    int RowsArrived() const { return arrived_.load(); }
    // The pixels, once the decoder is done with them.
    PixelBuffer Take();

private:
    void StopBacking();

    PixelBuffer pixels_;
    std::atomic<int> arrived_ = 0;
    // The rows whose pages the backing thread has had backed, top first.
    std::atomic<int> backed_ = 0;
    std::atomic<bool> stopBacking_ = false;
    std::thread backing_;
};
