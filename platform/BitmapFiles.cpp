/*
 * Lets window code call the picture library's kind lookup, reading, decoding and writing with Qt
 * types. Each function turns a QString name into the bytes FileNameBytes gives, and a QByteArray
 * into a byte span. It then calls the overload of the same name with those. No state is kept, and
 * the library's results are returned as they come.
 */
#include "platform/BitmapFiles.h"

#include "platform/FileNames.h"

namespace {

std::string Bytes(const QString& fileName)
{
    return FileNameBytes(fileName).toStdString();
}

// A view over the array's bytes, not a copy: it is only valid while bytes lives and is unchanged.
std::span<const std::uint8_t> BytesOf(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

const PictureKind& PictureKindOf(const QString& fileName) { return PictureKindOf(Bytes(fileName)); }
const PictureKind* PictureKindNamed(const QString& name) { return PictureKindNamed(Bytes(name)); }
const PictureKind& WrittenKindOf(const QString& fileName) { return WrittenKindOf(Bytes(fileName)); }
const PictureKind* PictureKindOfContent(const QByteArray& bytes) { return PictureKindOfContent(BytesOf(bytes)); }

TBitmap ReadPictureFile(const QString& fileName, const PictureKind& kind)
{
    return ReadPictureFile(Bytes(fileName), kind);
}

TBitmap ReadPictureFile(const QString& fileName, const PictureKind& kind, ArrivingPixels& arriving)
{
    return ReadPictureFile(Bytes(fileName), kind, arriving);
}

TBitmap DecodePicture(const QByteArray& bytes, const PictureKind& kind)
{
    return DecodePicture(BytesOf(bytes), kind);
}

TBitmap ReadPictureStream(int fd, const QString& name)
{
    return ReadPictureStream(fd, Bytes(name));
}

void WritePictureFile(const imaging::ConstPixelRows& rows, const PictureKind& kind, const QString& fileName,
                      int quality, const FilledRows* filled, const QByteArray& colourProfile, FifoWithoutReader fifo)
{
    WritePictureFile(rows, kind, Bytes(fileName), quality, filled, colourProfile.toStdString(), fifo);
}

void WritePicture(const imaging::ConstPixelRows& rows, const PictureKind& kind, int fd, const QString& name,
                  int quality, const FilledRows* filled, const QByteArray& colourProfile)
{
    WritePicture(rows, kind, fd, Bytes(name), quality, filled, colourProfile.toStdString());
}
