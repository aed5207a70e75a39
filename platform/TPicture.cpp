#include "platform/TPicture.h"

#include "platform/Exception.h"
#include "platform/BitmapFiles.h"

void TPicture::LoadFromFile(const QString& fileName)
{
    Replace(ReadPictureFile(fileName, PictureKindOf(fileName)), fileName);
}

void TPicture::Assign(const TBitmap& bitmap)
{
    Replace(bitmap, QString());
}

void TPicture::Replace(const TBitmap& bitmap, const QString& fileName)
{
    bitmap_.Assign(bitmap);
    fileName_ = fileName;
    transparentColorSet_ = false;
    Changed();
}

std::optional<QRgb> TPicture::TransparentColor() const
{
    if (transparentColorSet_)
        return transparentColor_;
    if (bitmap_.Empty())
        return std::nullopt;
    // The bottom-left pixel alone: of a picture still being made, only that
    // pixel's part is waited for.
    return bitmap_.Copy(QRect(0, bitmap_.Height() - 1, 1, 1)).pixel(0, 0);
}

void TPicture::SetTransparentColor(std::optional<QRgb> colour)
{
    transparentColorSet_ = true;
    transparentColor_ = colour;
    Changed();
}

void TPicture::SaveToFile(const QString& fileName) const
{
    // The window never waits: a FIFO that nothing reads is refused at once.
    const PictureKind& kind = WrittenKindOf(fileName);
    WritePictureFile(bitmap_.SourceRows(), kind, fileName, kind.DefaultQuality, nullptr, bitmap_.ColourProfile(),
                     FifoWithoutReader::Refuse);
}

void TPicture::Changed()
{
    if (OnChange)
        OnChange();
}
