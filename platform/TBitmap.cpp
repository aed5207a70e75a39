#include "platform/TBitmap.h"

#include "platform/Exception.h"
#include "platform/PictureFile.h"

TBitmap TBitmap::FromImage(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage converted = image.convertToFormat(QImage::Format_BGR888);
    if (converted.isNull())
        throw OutOfResources();
    return TBitmap(std::move(converted));
}

void TBitmap::SetSize(int width, int height)
{
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return;
    }
    QImage image(width, height, QImage::Format_BGR888);
    if (image.isNull())
        throw OutOfResources();
    image.fill(Qt::white);
    image_ = std::move(image);
}

imaging::PixelRows TBitmap::Rows()
{
    if (Empty())
        return {};
    std::uint8_t* row0 = image_.bits();
    return {row0, image_.bytesPerLine(), image_.width(), image_.height()};
}

void TBitmap::LoadFromFile(const QString& fileName)
{
    *this = ReadPictureFile(fileName, "bmp", QStringLiteral("Bitmap"));
}

void TBitmap::SaveToFile(const QString& fileName) const
{
    WriteBitmapFile(image_, fileName);
}
