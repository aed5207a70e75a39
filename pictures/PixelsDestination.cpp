#include "pictures/PixelsDestination.h"

#include "imaging/Threads.h"
#include "pictures/Exception.h"

#include <algorithm>

namespace {

// The rows whose pages are backed at a time: about a megabyte of them.
int RowsPerStep(const PixelBuffer& pixels)
{
    return static_cast<int>(std::max<std::ptrdiff_t>(1, (std::ptrdiff_t{1} << 20) / pixels.Stride()));
}

}  // namespace

PixelsDestination::~PixelsDestination()
{
    StopBacking();
}

imaging::PixelRows PixelsDestination::Start(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw pictures::CodecFailure{pictures::CodecFailure::Invalid};
    pixels_ = PixelBuffer(width, height);
    pixels_.ClearPadding();
    return pixels_.Rows();
}

// Backing the pages of fresh memory costs the system about as much as
// decoding the rows into them, and even spread over the cores it holds up
// the first row. A thread of its own does it while the decoder decodes,
// staying ahead of it; rows it has not reached yet the decoder backs itself.
imaging::PixelRows PixelsDestination::StartInOrder(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw pictures::CodecFailure{pictures::CodecFailure::Invalid};
    pixels_ = PixelBuffer(width, height, Backing::Later);
    if (imaging::ThreadCount() > 1) {
        try {
            backing_ = imaging::StartThread([this] {
                const int step = RowsPerStep(pixels_);
                for (int first = 0; first < pixels_.Height() && !stopBacking_.load(); first += step) {
                    const int last = std::min(pixels_.Height(), first + step);
                    // Never by touching the pages, which would race with
                    // the decoder's writes: where the system cannot be asked,
                    // or memory is short, the decoder backs the rest itself.
                    if (!pixels_.AskToBackRows(first, last))
                        return;
                    backed_.store(last);
                }
            });
        } catch (...) {
            // No thread: the decoder backs every row itself.
        }
    }
    return pixels_.Rows();
}

void PixelsDestination::Writing(int first, int last)
{
    if (backed_.load() < last)
        pixels_.BackRows(first, last);
    pixels_.ClearPadding(first, last);
}

void PixelsDestination::Arrived(int rows)
{
    arrived_.store(rows);
}

PixelBuffer PixelsDestination::Take()
{
    StopBacking();
    return std::move(pixels_);
}

void PixelsDestination::StopBacking()
{
    stopBacking_.store(true);
    if (backing_.joinable())
        backing_.join();
}
