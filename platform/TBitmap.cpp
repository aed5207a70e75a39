/*
 * Bridges the picture library's Picture and Qt's QImage. BMP files are read and written through
 * the shared picture-file code. The pixels are shown as a BGR888 QImage that keeps the pixel
 * buffer alive through a heap-held shared_ptr, freed by ReleaseShared. Copy waits for the
 * requested part to be made; CopyArrived does not.
 */
#include "platform/TBitmap.h"

#include "platform/BitmapFiles.h"
#include "platform/ImagePixels.h"

TBitmap TBitmap::FromImage(const QImage& image)
{
    if (image.isNull())
        return {};
    return TBitmap(PixelsOfImage(image));
}

void TBitmap::WaitFor(const QRect& part) const
{
    picture_.WaitFor(PartOfRect(part));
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
    // Frees the shared_ptr that PixelsImage allocated, dropping the image's reference to the
    // pixels.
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
    // Clipped to the picture: a part partly outside copies only what lies inside, and one wholly
    // outside gives a null image.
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
    const std::shared_ptr<PixelBuffer>& pixels = picture_.SharedPixels();
    return QImage(static_cast<const uchar*>(pixels->Data()), pixels->Width(), pixels->Height(), pixels->Stride(),
                  QImage::Format_BGR888, ReleaseShared, new std::shared_ptr<PixelBuffer>(pixels));
}
