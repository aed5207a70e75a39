#include "platform/PictureFile.h"

#include "platform/Exception.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// A file this large holds no picture of at most MaxPicturePixels.
constexpr qint64 MaxFileBytes = 1LL << 31;

// Qt's own bound on what a reader may allocate: enough for the largest
// picture at 8 bytes per pixel (16-bit PNG channels).
constexpr int ReaderAllocationLimitMegabytes = static_cast<int>(MaxPicturePixels * 8 >> 20);

std::uint32_t LittleEndian(const QByteArray& bytes, qsizetype at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// What the headers of a bitmap file claim.
struct BitmapHeader {
    qint64 Width = 0;
    qint64 Height = 0;  // negative when rows are stored top first
    int BitsPerPixel = 0;
    std::uint32_t Compression = 0;
    qint64 PixelsStart = 0;  // where the reader takes the pixel data from
};

constexpr std::uint32_t NoCompression = 0, Rle8 = 1, Rle4 = 2, Bitfields = 3, AlphaBitfields = 6;

// The file header and the core (12-byte) or info (40 bytes and more) header,
// or nothing when the file is too short for them.
std::optional<BitmapHeader> ReadBitmapHeader(const QByteArray& bytes)
{
    constexpr qint64 FileHeaderSize = 14;
    if (bytes.size() < FileHeaderSize + 4 || !bytes.startsWith("BM"))
        return std::nullopt;
    const qint64 infoSize = LittleEndian(bytes, 14, 4);
    const bool core = infoSize == 12;
    if ((!core && infoSize < 40) || bytes.size() < FileHeaderSize + infoSize)
        return std::nullopt;

    BitmapHeader header;
    std::uint32_t paletteColours = 0;
    if (core) {
        header.Width = LittleEndian(bytes, 18, 2);
        header.Height = LittleEndian(bytes, 20, 2);
        header.BitsPerPixel = static_cast<int>(LittleEndian(bytes, 24, 2));
    } else {
        header.Width = static_cast<std::int32_t>(LittleEndian(bytes, 18, 4));
        header.Height = static_cast<std::int32_t>(LittleEndian(bytes, 22, 4));
        header.BitsPerPixel = static_cast<int>(LittleEndian(bytes, 28, 2));
        header.Compression = LittleEndian(bytes, 30, 4);
        paletteColours = LittleEndian(bytes, 46, 4);
    }

    // The reader takes the pixels from the stated offset, or from just after
    // the headers, masks and palette when the offset points inside them.
    qint64 headersEnd = FileHeaderSize + infoSize;
    if (infoSize == 40 && header.Compression == Bitfields)
        headersEnd += 12;
    if (infoSize == 40 && header.Compression == AlphaBitfields)
        headersEnd += 16;
    if (header.BitsPerPixel <= 8) {
        const qint64 colours = paletteColours != 0 ? paletteColours : 1LL << header.BitsPerPixel;
        headersEnd += colours * (core ? 3 : 4);
    }
    header.PixelsStart = std::max<qint64>(LittleEndian(bytes, 10, 4), headersEnd);
    return header;
}

bool IsRunLengthEncoded(const BitmapHeader& header)
{
    return header.Compression == Rle8 || header.Compression == Rle4;
}

// Checks a bitmap's headers against the file before Qt's reader trusts them:
// given pixel data cut short, or an offset past the end, that reader reports
// success and leaves the missing rows as whatever memory held.
void CheckBitmapHeader(const BitmapHeader& header, qint64 fileSize, const QString& kindName)
{
    const qint64 height = header.Height < 0 ? -header.Height : header.Height;
    if (header.Width <= 0 || height == 0 || header.PixelsStart >= fileSize)
        throw InvalidPicture(kindName);
    const bool uncompressed = header.Compression == NoCompression || header.Compression == Bitfields
                              || header.Compression == AlphaBitfields;
    const qint64 rowBytes = (header.Width * header.BitsPerPixel + 31) / 32 * 4;
    if (uncompressed && rowBytes > 0 && height > (fileSize - header.PixelsStart) / rowBytes)
        throw InvalidPicture(kindName);
    if (header.Width * height > MaxPicturePixels)
        throw OutOfResources();
}

// The picture Qt's bitmap reader writes into. Its run-length decoder leaves
// the pixels that the runs skip untouched, and it reuses a destination of
// the right size and format, so these start as palette index 0.
QImage BitmapDestination(const BitmapHeader& header)
{
    if (!IsRunLengthEncoded(header))
        return {};
    const qint64 height = header.Height < 0 ? -header.Height : header.Height;
    QImage image(static_cast<int>(header.Width), static_cast<int>(height), QImage::Format_Indexed8);
    if (image.isNull())
        throw OutOfResources();
    image.fill(0);
    return image;
}

// Run-length data as Qt's reader should meet it: when the data ends inside a
// record, that reader takes a byte it never read (a run's colour, say) as a
// pixel. Zeros complete any record (the longest, an absolute run, needs 256
// bytes), then an end of bitmap follows at either alignment: "00 01" or
// "01 00" (one pixel of index 0) and "00 01".
QByteArray WithRunsCompleted(const QByteArray& bytes)
{
    return bytes + QByteArray(256, '\0') + QByteArray("\x01\x00\x00\x01", 4);
}

// A JPEG file cut short still decodes, the missing part made up by the
// decoder; it is refused instead, as a cut bitmap is. The scan data ends
// with the end-of-image marker, which cannot occur inside it.
bool JpegIsComplete(const QByteArray& bytes)
{
    const auto byteAt = [&bytes](qsizetype at) { return static_cast<std::uint8_t>(bytes[at]); };
    qsizetype at = 2;  // past the start-of-image marker
    while (at + 4 <= bytes.size() && byteAt(at) == 0xFF) {
        const std::uint8_t marker = byteAt(at + 1);
        if (marker == 0xDA)  // start of scan: from here on, look for the end
            return bytes.indexOf("\xFF\xD9", at) >= 0;
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        at += 2 + ((byteAt(at + 2) << 8) | byteAt(at + 3));
    }
    return true;  // no scan found: the decoder refuses the file itself
}

// Extends a palette to every index the pixels can hold, with black, so that
// an index past the file's palette has a colour of its own choosing.
void FillPalette(QImage& image)
{
    if (image.format() != QImage::Format_Indexed8 && image.format() != QImage::Format_Mono
        && image.format() != QImage::Format_MonoLSB)
        return;
    QList<QRgb> palette = image.colorTable();
    const qsizetype indexes = qsizetype{1} << image.depth();
    if (palette.size() < indexes) {
        palette.resize(indexes, qRgb(0, 0, 0));
        image.setColorTable(palette);
    }
}

}  // namespace

TBitmap ReadPictureFile(const QString& fileName, const char* format, const QString& kindName)
{
    const QFileInfo info(fileName);
    QFile file(fileName);
    // Only a regular file: a pipe or a device would block or never end.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw CannotOpenFile(fileName);
    if (file.size() > MaxFileBytes)
        throw OutOfResources();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw CannotOpenFile(fileName);
    return DecodePicture(bytes, format, kindName);
}

TBitmap DecodePicture(const QByteArray& bytes, const char* format, const QString& kindName)
{
    QImage image;
    QByteArray data = bytes;
    if (std::strcmp(format, "bmp") == 0) {
        const std::optional<BitmapHeader> header = ReadBitmapHeader(bytes);
        if (!header)
            throw InvalidPicture(kindName);
        CheckBitmapHeader(*header, bytes.size(), kindName);
        image = BitmapDestination(*header);
        if (IsRunLengthEncoded(*header))
            data = WithRunsCompleted(bytes);
    }
    if (std::strcmp(format, "jpeg") == 0 && !JpegIsComplete(bytes))
        throw InvalidPicture(kindName);

    QImageReader::setAllocationLimit(ReaderAllocationLimitMegabytes);
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);  // the name decides the kind, not the bytes
    const QSize size = reader.size();
    if (size.isValid() && qint64{size.width()} * size.height() > MaxPicturePixels)
        throw OutOfResources();
    if (!reader.read(&image) || image.isNull())
        throw InvalidPicture(kindName);
    FillPalette(image);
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
