#include "platform/PictureFile.h"

#include "pictures/Exception.h"
#include "platform/FileNames.h"

#include <algorithm>
#include <cstring>

namespace {

std::string Bytes(const QString& fileName)
{
    return FileNameBytes(fileName).toStdString();
}

std::span<const std::uint8_t> BytesOf(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

// One row of 32-bit pixels (blue, green, red, a fourth byte, in memory
// order) packed to 24 bits. to may be from itself: every byte is written at
// or before where it was read from.
void PackRow32(const std::uint8_t* from, std::uint8_t* to, int width)
{
    for (int x = 0; x < width; ++x) {
        to[3 * x] = from[4 * x];
        to[3 * x + 1] = from[4 * x + 1];
        to[3 * x + 2] = from[4 * x + 2];
    }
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

PixelBuffer PixelsOfImage(const QImage& image)
{
    const int width = image.width(), height = image.height();
    PixelBuffer pixels(width, height);
    const imaging::PixelRows rows = pixels.Rows();
    if (image.format() == QImage::Format_RGB32) {
        for (int y = 0; y < height; ++y)
            PackRow32(image.constScanLine(y), rows.ScanLine(y), width);
    } else {
        // Qt's conversion, in bands small enough that it runs them on this
        // thread: for larger ones it waits on threads of its pool, for ever
        // when none can be started.
        const int bandRows = std::max(1, 65536 / width);
        for (int top = 0; top < height; top += bandRows) {
            const int bandHeight = std::min(bandRows, height - top);
            QImage band(image.constScanLine(top), width, bandHeight, image.bytesPerLine(), image.format());
            band.setColorTable(image.colorTable());
            const QImage converted = band.convertToFormat(QImage::Format_BGR888);
            if (converted.isNull())
                throw OutOfResources();
            for (int y = 0; y < bandHeight; ++y)
                std::memcpy(rows.ScanLine(top + y), converted.constScanLine(y), std::size_t{3} * width);
        }
    }
    pixels.ClearPadding();
    return pixels;
}
