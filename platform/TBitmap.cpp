#include "platform/TBitmap.h"

#include "imaging/CopyRows.h"
#include "platform/PictureFile.h"
#include "pictures/PixelsInProgress.h"

#include <cstring>

// Held by every copy of a picture whose pixels are still to be made: once
// the last copy is gone, no one can read them, and making them stops.
struct TBitmap::PendingPixels {
    explicit PendingPixels(std::shared_ptr<PixelsInProgress> made) : Made(std::move(made)) {}
    ~PendingPixels() { Made->Stop(); }
    std::shared_ptr<PixelsInProgress> Made;
};

TBitmap::TBitmap(PixelBuffer pixels) : pixels_(std::make_shared<PixelBuffer>(std::move(pixels))) {}

TBitmap::TBitmap(std::shared_ptr<PixelBuffer> pixels, std::shared_ptr<PixelsInProgress> made)
    : pixels_(std::move(pixels)), pending_(std::make_shared<PendingPixels>(std::move(made)))
{
}

TBitmap TBitmap::FromImage(const QImage& image)
{
    if (image.isNull())
        return {};
    return TBitmap(PixelsOfImage(image));
}

void TBitmap::SetSize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        pixels_.reset();
        pending_.reset();
        return;
    }
    PixelBuffer pixels(width, height);
    std::memset(pixels.Data(), 0xFF, pixels.Bytes());
    pixels.ClearPadding();
    pixels_ = std::make_shared<PixelBuffer>(std::move(pixels));
    pending_.reset();
}

void TBitmap::WaitFor(const QRect& part) const
{
    if (pending_)
        pending_->Made->WaitFor({part.left(), part.top(), part.right() + 1, part.bottom() + 1});
}

imaging::PixelRows TBitmap::Rows()
{
    if (Empty())
        return {};
    WaitForRows(0, Height());
    pending_.reset();
    if (pixels_.use_count() > 1) {
        PixelBuffer own(pixels_->Width(), pixels_->Height());
        imaging::CopyRows(pixels_->Rows(), own.Rows());
        pixels_ = std::make_shared<PixelBuffer>(std::move(own));
    }
    return pixels_->Rows();
}

imaging::ConstPixelRows TBitmap::SourceRows() const
{
    return SourceRows(0, Height());
}

imaging::ConstPixelRows TBitmap::SourceRows(int first, int last) const
{
    if (Empty())
        return {};
    WaitForRows(first, last);
    const imaging::ConstPixelRows rows = pixels_->Rows();
    return {rows.ScanLine(first), rows.Stride, rows.Width, last - first};
}

const std::uint8_t* TBitmap::ScanLine(int y) const
{
    WaitForRows(y, y + 1);
    return pixels_->Rows().ScanLine(y);
}

void TBitmap::LoadFromFile(const QString& fileName)
{
    *this = ReadPictureFile(fileName, BitmapKind());
}

void TBitmap::SaveToFile(const QString& fileName) const
{
    WritePictureFile(SourceRows(), BitmapKind(), fileName, DefaultJpegQuality, nullptr, {}, FifoWithoutReader::Refuse);
}

namespace {

void ReleaseShared(void* pixels)
{
    delete static_cast<std::shared_ptr<PixelBuffer>*>(pixels);
}

}  // namespace

QImage TBitmap::Image() const
{
    WaitForRows(0, Height());
    return PixelsImage();
}

QImage TBitmap::Copy(const QRect& part) const
{
    const QRect inside = part & QRect(0, 0, Width(), Height());
    if (inside.isEmpty())
        return {};
    WaitFor(inside);
    return PixelsImage().copy(inside);
}

QImage TBitmap::CopyArrived(const QRect& part) const
{
    const QRect inside = part & QRect(0, 0, Width(), Height());
    return inside.isEmpty() ? QImage() : PixelsImage().copy(inside);
}

QImage TBitmap::PixelsImage() const
{
    if (Empty())
        return {};
    // The image holds a reference to the pixels, which it drops when its
    // last copy is gone; its data is read-only, so Qt copies before writing.
    return QImage(static_cast<const uchar*>(pixels_->Data()), pixels_->Width(), pixels_->Height(),
                  pixels_->Stride(), QImage::Format_BGR888, ReleaseShared,
                  new std::shared_ptr<PixelBuffer>(pixels_));
}
