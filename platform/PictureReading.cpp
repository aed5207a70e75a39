// Reading picture files into 24-bit pixels: plain 24-bit and bit-field
// bitmaps straight into the rows, every other kind through Qt's readers.
#include "imaging/Bands.h"
#include "imaging/Orientation.h"
#include "platform/BitmapFile.h"
#include "platform/Exception.h"
#include "platform/FileNames.h"
#include "platform/PictureFile.h"
#include "platform/PictureSteps.h"
#include "platform/StandardError.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace {

// A file that could not be read to its end.
struct ReadFailed {};

// One channel of a bit-field pixel: the bits of mask, scaled from 0..max to
// 0..255 and rounded to the nearest. A field of up to 16 bits (every field
// of a 16-bit pixel) is scaled through a table, as a division per channel
// would cost more than the rest of the read.
class BitField {
public:
    explicit BitField(std::uint32_t mask)
        : mask_(mask), shift_(mask ? std::countr_zero(mask) : 0), max_(mask >> shift_)
    {
        if (max_ <= 0xFFFF)
            for (std::uint32_t value = 0; value <= max_; ++value)
                table_.push_back(Rounded(value));
    }

    std::uint8_t Scaled(std::uint32_t pixel) const
    {
        const std::uint32_t value = (pixel & mask_) >> shift_;
        return table_.empty() ? Rounded(value) : table_[value];
    }

private:
    std::uint8_t Rounded(std::uint64_t value) const
    {
        if (max_ == 0)
            return 0;
        return static_cast<std::uint8_t>((value * 510 + max_) / (std::uint64_t{2} * max_));
    }

    std::uint32_t mask_;
    int shift_;
    std::uint32_t max_;
    std::vector<std::uint8_t> table_;
};

// Enough of a bitmap file's start to hold its headers.
constexpr qsizetype HeaderBytes = 64 * 1024;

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

// Reads count rows that follow each other in a file, straight from fd at
// offset, at most IOV_MAX of them per call.
bool ReadConsecutiveRows(int fd, std::int64_t offset, const iovec* rows, int count)
{
    for (int first = 0; first < count;) {
        const int calls = std::min(IOV_MAX, count - first);
        std::size_t wanted = 0;
        for (int i = 0; i < calls; ++i)
            wanted += rows[first + i].iov_len;
        const ssize_t got = preadv(fd, rows + first, calls, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || static_cast<std::size_t>(got) != wanted)
            return false;  // cut short or failed: read the rest no further
        offset += got;
        first += calls;
    }
    return true;
}

// The rows of a plain 24-bit bitmap, whose pixel data readRows(offset,
// rows, count) reads from where the file has it, in memory or from a file
// on disk. Copying is most of a read's time, so bands of rows are read side
// by side, as an operation's bands run. Raises "Bitmap image is not valid"
// when the data is cut short.
template <typename ReadRows>
PixelBuffer Plain24BitPixels(const BitmapHeader& header, const PictureKind& kind, const ReadRows& readRows)
{
    const int width = static_cast<int>(header.Width);
    const int height = static_cast<int>(header.Height < 0 ? -header.Height : header.Height);
    PixelBuffer pixels(width, height);
    const std::vector<iovec> rows = RowsInFileOrder(pixels.Rows(), header.Height < 0);
    const auto rowBytes = static_cast<std::int64_t>(pixels.Stride());
    std::atomic<bool> whole = true;
    imaging::RunBands(imaging::SplitIntoBands(height, width), [&](int first, int last) {
        if (!readRows(header.PixelsStart + rowBytes * first, rows.data() + first, last - first))
            whole = false;
    });
    if (!whole)
        throw InvalidPicture(QString::fromLatin1(kind.Name));
    pixels.ClearPadding();
    return pixels;
}

// The pixels of a bitmap of 16 or 32 bits per pixel whose channels are bit
// fields: each channel scaled from 0..max of its field to 0..255, rounded.
PixelBuffer BitFieldPixels(const BitmapHeader& header, const QByteArray& bytes)
{
    const int width = static_cast<int>(header.Width);
    const int height = static_cast<int>(header.Height < 0 ? -header.Height : header.Height);
    PixelBuffer pixels(width, height);
    const BitField fields[3] = {BitField(header.BlueMask), BitField(header.GreenMask), BitField(header.RedMask)};
    const int pixelBytes = header.BitsPerPixel / 8;
    const std::int64_t rowBytes = (header.Width * header.BitsPerPixel + 31) / 32 * 4;
    const imaging::PixelRows rows = pixels.Rows();
    imaging::RunBands(imaging::SplitIntoBands(height, width), [&](int first, int last) {
        for (int row = first; row < last; ++row) {
            const auto* from =
                reinterpret_cast<const std::uint8_t*>(bytes.constData()) + header.PixelsStart + rowBytes * row;
            std::uint8_t* to = rows.ScanLine(header.Height < 0 ? row : height - 1 - row);
            for (int x = 0; x < width; ++x) {
                std::uint32_t value = 0;
                for (int i = pixelBytes - 1; i >= 0; --i)
                    value = (value << 8) | from[pixelBytes * x + i];
                for (int channel = 0; channel < 3; ++channel)
                    to[3 * x + channel] = fields[channel].Scaled(value);
            }
        }
    });
    pixels.ClearPadding();
    return pixels;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

// The bytes from offset to the end of the file (at most limit of them),
// expecting about size; nothing on a read error.
std::optional<QByteArray> ReadBytes(int fd, std::int64_t offset, std::int64_t size, std::int64_t limit)
{
    QByteArray bytes(static_cast<qsizetype>(std::max<std::int64_t>(size, 4096)), Qt::Uninitialized);
    std::int64_t done = 0;
    while (done < limit) {
        if (done == bytes.size())
            bytes.resize(static_cast<qsizetype>(std::min(2 * done, limit)));
        const ssize_t got = pread(fd, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(static_cast<qsizetype>(done));
    return bytes;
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

// Pixels of 32 bits, rows 4 * width bytes apart, packed to 24 bits in the
// same memory, row by row from the top, so nothing is overwritten before
// it is read.
PixelBuffer PackedInPlace(PixelMemory memory, int width, int height)
{
    std::uint8_t* const data = memory.Data();
    const std::ptrdiff_t stride = RowBytes(width);
    for (int y = 0; y < height; ++y)
        PackRow32(data + std::ptrdiff_t{4} * width * y, data + stride * y, width);
    memory.Shrink(static_cast<std::size_t>(stride) * height);
    PixelBuffer pixels(std::move(memory), width, height);
    pixels.ClearPadding();
    return pixels;
}

// What Qt's reader made of a file.
struct QtDecoded {
    PixelBuffer Pixels;
    QImageIOHandler::Transformations Orientation = QImageIOHandler::TransformationNone;
    QByteArray ColourProfile;
};

// Decodes data with Qt's reader of kind into destination (a picture the
// reader may reuse, or a null one). quiet silences a reader that prints its
// complaints to standard error itself (libpng).
QtDecoded DecodeWithQt(const QByteArray& data, const PictureKind& kind, QImage destination = {}, bool quiet = false)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, kind.QtFormat);
    reader.setAutoDetectImageFormat(false);  // the name decides the kind, not the bytes
    reader.setAutoTransform(false);           // the caller turns the pixels itself
    QImage image = std::move(destination);
    bool read;
    PixelMemory memory;
    {
        std::optional<StandardErrorSilenced> silenced;
        if (quiet)
            silenced.emplace();
        const QSize size = reader.size();
        if (size.isValid()) {
            CheckPictureSize(size.width(), size.height());
            // A reader that decodes to 32 bits per pixel (JPEG, most PNG)
            // writes into memory of the program's own, which the picture
            // then keeps: Qt's readers reuse a destination of the right
            // size and format.
            if (reader.imageFormat() == QImage::Format_RGB32) {
                memory = PixelMemory(std::size_t{4} * size.width() * size.height());
                image = QImage(memory.Data(), size.width(), size.height(), 4 * size.width(), QImage::Format_RGB32);
            }
        }
        read = reader.read(&image);
    }
    if (!read || image.isNull())
        throw InvalidPicture(QString::fromLatin1(kind.Name));
    QtDecoded decoded{{}, reader.transformation(), image.colorSpace().iccProfile()};
    if (memory.Data() && image.constBits() == memory.Data() && image.format() == QImage::Format_RGB32) {
        const int width = image.width(), height = image.height();
        image = QImage();
        decoded.Pixels = PackedInPlace(std::move(memory), width, height);
        return decoded;
    }
    memory = PixelMemory();  // given back before the conversion takes more
    FillPalette(image);
    decoded.Pixels = PixelsOfImage(image);
    return decoded;
}

// The EXIF orientation (1 to 8) that Qt's reader reports as a transformation.
int ExifOrientation(QImageIOHandler::Transformations transformation)
{
    switch (transformation) {
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return 1;
    }
}

// The pixels as they are meant to be seen, by an EXIF orientation.
PixelBuffer Upright(PixelBuffer pixels, int orientation)
{
    if (orientation == 1)
        return pixels;
    const imaging::PictureSize size = imaging::OrientedSize(pixels.Width(), pixels.Height(), orientation);
    PixelBuffer upright(size.Width, size.Height);
    imaging::Orient(pixels.Rows(), upright.Rows(), orientation);
    upright.ClearPadding();
    return upright;
}

TBitmap WithProfile(PixelBuffer pixels, const QByteArray& profile)
{
    TBitmap bitmap(std::move(pixels));
    bitmap.SetColourProfile(profile);
    return bitmap;
}

// Refuses a PNG whose header claims a picture beyond the bound ("Out of
// system resources") or more pixels than the file can hold: once inflated,
// its rows are at least a filter byte and the packed pixels each, and
// deflate makes no more than about 1032 bytes of 1.
void CheckPngClaim(const QByteArray& bytes, const PictureKind& kind)
{
    if (bytes.size() < 26 || bytes.mid(12, 4) != "IHDR")
        return;  // the reader refuses the file itself
    const auto byteAt = [&bytes](int at) { return std::int64_t{static_cast<std::uint8_t>(bytes[at])}; };
    const auto bigEndian = [&](int at) {
        return (byteAt(at) << 24) | (byteAt(at + 1) << 16) | (byteAt(at + 2) << 8) | byteAt(at + 3);
    };
    const std::int64_t width = bigEndian(16), height = bigEndian(20);
    CheckPictureSize(width, height);
    // Channels by colour type: gray, -, RGB, palette, gray and alpha, -, RGBA.
    constexpr std::int64_t channels[] = {1, 1, 3, 1, 2, 1, 4};
    const std::int64_t colourType = byteAt(25);
    const std::int64_t bitsPerPixel = byteAt(24) * (colourType < 7 ? channels[colourType] : 1);
    const std::int64_t inflated = height * (1 + (width * bitsPerPixel + 7) / 8);
    if (bytes.size() < inflated / 1032)
        throw InvalidPicture(QString::fromLatin1(kind.Name));
}

}  // namespace

TBitmap DecodeBitmap(const QByteArray& bytes, const PictureKind& kind)
{
    const QString kindName = QString::fromLatin1(kind.Name);
    const std::optional<BitmapHeader> header = ReadBitmapHeader(bytes);
    if (!header)
        throw InvalidPicture(kindName);
    CheckBitmapHeader(*header, bytes.size(), kindName);
    if (IsPlain24Bit(*header))
        return TBitmap(Plain24BitPixels(*header, kind, [&](std::int64_t offset, const iovec* rows, int count) {
            // CheckBitmapHeader made sure that every row is there.
            for (int i = 0; i < count; ++i) {
                std::memcpy(rows[i].iov_base, bytes.constData() + offset, rows[i].iov_len);
                offset += static_cast<std::int64_t>(rows[i].iov_len);
            }
            return true;
        }));
    if (HasBitFields(*header))
        return TBitmap(BitFieldPixels(*header, bytes));
    if (IsRunLengthEncoded(*header))
        return TBitmap(DecodeWithQt(WithRunsCompleted(bytes), kind, BitmapDestination(*header)).Pixels);
    return TBitmap(DecodeWithQt(bytes, kind).Pixels);
}

TBitmap DecodeJpeg(const QByteArray& bytes, const PictureKind& kind)
{
    if (!JpegIsComplete(bytes))
        throw InvalidPicture(QString::fromLatin1(kind.Name));
    QtDecoded decoded = DecodeWithQt(bytes, kind);
    return WithProfile(Upright(std::move(decoded.Pixels), ExifOrientation(decoded.Orientation)), decoded.ColourProfile);
}

TBitmap DecodePng(const QByteArray& bytes, const PictureKind& kind)
{
    CheckPngClaim(bytes, kind);
    QtDecoded decoded = DecodeWithQt(bytes, kind, {}, true);
    return WithProfile(std::move(decoded.Pixels), decoded.ColourProfile);
}

TBitmap DecodeIcon(const QByteArray& bytes, const PictureKind& kind)
{
    return TBitmap(DecodeWithQt(bytes, kind).Pixels);
}

TBitmap ReadBitmapFile(int fd, std::int64_t fileSize, const PictureKind& kind)
{
    const std::optional<QByteArray> start = ReadBytes(fd, 0, HeaderBytes, HeaderBytes);
    if (!start)
        return ReadWholeFile(fd, fileSize, kind);
    const std::optional<BitmapHeader> header = ReadBitmapHeader(*start);
    if (!header || !IsPlain24Bit(*header))
        return ReadWholeFile(fd, fileSize, kind);
    CheckBitmapHeader(*header, fileSize, QString::fromLatin1(kind.Name));
    return TBitmap(Plain24BitPixels(*header, kind, [fd](std::int64_t offset, const iovec* rows, int count) {
        return ReadConsecutiveRows(fd, offset, rows, count);
    }));
}

TBitmap ReadWholeFile(int fd, std::int64_t fileSize, const PictureKind& kind)
{
    // Every byte of a file is in memory while it is decoded.
    constexpr std::int64_t MaxFileBytes = MaxPicturePixels * 8;
    if (fileSize > MaxFileBytes)
        throw OutOfResources();
    const std::optional<QByteArray> bytes = ReadBytes(fd, 0, fileSize, MaxFileBytes + 1);
    if (!bytes)
        throw ReadFailed();
    if (bytes->size() > MaxFileBytes)
        throw OutOfResources();
    return kind.Decode(*bytes, kind);
}

TBitmap DecodePicture(const QByteArray& bytes, const PictureKind& kind)
{
    return kind.Decode(bytes, kind);
}

TBitmap DecodePictureOfContent(const QByteArray& bytes)
{
    const PictureKind* kind = PictureKindOfContent(bytes);
    if (!kind)
        throw UnknownPictureKind();
    return DecodePicture(bytes, *kind);
}

TBitmap ReadPictureFile(const QString& fileName, const PictureKind& kind)
{
    // Not blocking, so that a FIFO is refused instead of waited on.
    const FileDescriptor file(open(FileNameBytes(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (file.Get() < 0 || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw CannotOpenFile(fileName);
    try {
        return kind.ReadFile(file.Get(), status.st_size, kind);
    } catch (const ReadFailed&) {
        throw CannotOpenFile(fileName);
    }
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
