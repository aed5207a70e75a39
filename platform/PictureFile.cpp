#include "platform/PictureFile.h"

#include "platform/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

TBitmap ReadPictureFile(const QString& fileName, const char* format, const QString& kindName)
{
    QFile file(fileName);
    if (QFileInfo(fileName).isDir() || !file.open(QIODevice::ReadOnly))
        throw CannotOpenFile(fileName);

    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(false);  // the name decides the kind, not the bytes
    QImage image;
    if (!reader.read(&image))
        throw InvalidPicture(kindName);
    return TBitmap::FromImage(image);
}

void WriteBitmapFile(const QImage& image, const QString& fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw CannotCreateFile(fileName);
    QImageWriter writer(&file, "bmp");
    if (!writer.write(image) || !file.commit())
        throw CannotCreateFile(fileName);
}
