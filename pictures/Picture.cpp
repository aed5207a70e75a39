/*
 * Picture keeps its pixels in a shared buffer that copies share until one is written, and keeps a
 * pending_ record while another party still fills that buffer. Readers wait on pending_ for the
 * rows they touch, and releasing the last pending_ stops the filling. Rows waits for everything,
 * drops pending_, then copies the buffer when anyone else holds it.
 */
#include "pictures/Picture.h"

#include "imaging/CopyRows.h"
#include "pictures/PixelsInProgress.h"

#include <cstring>

namespace pictures {

// Held by every copy of a picture whose pixels are still to be made: once
// the last copy is gone, no one can read them, and making them stops.
struct Picture::PendingPixels {
    explicit PendingPixels(std::shared_ptr<PixelsInProgress> made) : Made(std::move(made)) {}
    ~PendingPixels() { Made->Stop(); }
    std::shared_ptr<PixelsInProgress> Made;
};

Picture::Picture(PixelBuffer pixels) : pixels_(std::make_shared<PixelBuffer>(std::move(pixels))) {}

Picture::Picture(std::shared_ptr<PixelBuffer> pixels, std::shared_ptr<PixelsInProgress> made)
    : pixels_(std::move(pixels)), pending_(std::make_shared<PendingPixels>(std::move(made)))
{
}

void Picture::SetSize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        pixels_.reset();
        pending_.reset();
        return;
    }
    PixelBuffer pixels(width, height);
    // Every byte set to 0xFF makes each pixel white before the row padding is cleared.
    std::memset(pixels.Data(), 0xFF, pixels.Bytes());
    pixels.ClearPadding();
    pixels_ = std::make_shared<PixelBuffer>(std::move(pixels));
    pending_.reset();
}

void Picture::WaitFor(const imaging::PicturePart& part) const
{
    if (pending_)
        pending_->Made->WaitFor(part);
}

imaging::PixelRows Picture::Rows()
{
    if (Empty())
        return {};
    WaitForRows(0, Height());
    // Every row is made by now, so dropping pending_ cannot cut a fill short.
    pending_.reset();
    // A count above 1 means another copy or a SharedPixels holder sees this buffer; for example,
    // two copies give 2, so the writer gets its own copy.
    if (pixels_.use_count() > 1) {
        PixelBuffer own(pixels_->Width(), pixels_->Height());
        imaging::CopyRows(pixels_->Rows(), own.Rows());
        pixels_ = std::make_shared<PixelBuffer>(std::move(own));
    }
    return pixels_->Rows();
}

imaging::ConstPixelRows Picture::SourceRows() const
{
    return SourceRows(0, Height());
}

imaging::ConstPixelRows Picture::SourceRows(int first, int last) const
{
    if (Empty())
        return {};
    WaitForRows(first, last);
    const imaging::ConstPixelRows rows = pixels_->Rows();
    // A view from row first with the buffer's stride, last - first rows tall: first 10 and last 20
    // give rows 10 to 19.
    return {rows.ScanLine(first), rows.Stride, rows.Width, last - first};
}

const std::uint8_t* Picture::ScanLine(int y) const
{
    WaitForRows(y, y + 1);
    return pixels_->Rows().ScanLine(y);
}

}  // namespace pictures
