#include "platform/TBitmap.h"

#include "imaging/CopyRows.h"
#include "platform/PictureFile.h"

#include <cstring>

TBitmap::TBitmap(PixelBuffer pixels) : pixels_(std::make_shared<PixelBuffer>(std::move(pixels))) {}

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
        return;
    }
    PixelBuffer pixels(width, height);
    std::memset(pixels.Data(), 0xFF, pixels.Bytes());
    pixels.ClearPadding();
    pixels_ = std::make_shared<PixelBuffer>(std::move(pixels));
}

imaging::PixelRows TBitmap::Rows()
{
    if (Empty())
        return {};
    if (pixels_.use_count() > 1) {
        PixelBuffer own(pixels_->Width(), pixels_->Height());
        imaging::CopyRows(pixels_->Rows(), own.Rows());
        pixels_ = std::make_shared<PixelBuffer>(std::move(own));
    }
    return pixels_->Rows();
}

imaging::ConstPixelRows TBitmap::SourceRows() const
{
    if (Empty())
        return {};
    return pixels_->Rows();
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
    if (Empty())
        return {};
    // The image holds a reference to the pixels, which it drops when its
    // last copy is gone; its data is read-only, so Qt copies before writing.
    return QImage(static_cast<const uchar*>(pixels_->Data()), pixels_->Width(), pixels_->Height(),
                  pixels_->Stride(), QImage::Format_BGR888, ReleaseShared,
                  new std::shared_ptr<PixelBuffer>(pixels_));
}
