// Reading picture files into 24-bit pixels: plain 24-bit bitmaps straight
// into the rows, every other kind through Qt's readers.
#include "imaging/Bands.h"
#include "platform/BitmapFile.h"
#include "platform/Exception.h"
#include "platform/PictureFile.h"
#include "platform/StandardError.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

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

// The rows of a plain 24-bit bitmap, copied out of the file's bytes.
PixelBuffer Plain24BitPixels(const BitmapHeader& header, const QByteArray& bytes)
{
    const int width = static_cast<int>(header.Width);
    const int height = static_cast<int>(header.Height < 0 ? -header.Height : header.Height);
    PixelBuffer pixels(width, height);
    const std::vector<iovec> rows = RowsInFileOrder(pixels.Rows(), header.Height < 0);
    const char* from = bytes.constData() + header.PixelsStart;
    for (const iovec& row : rows) {
        std::memcpy(row.iov_base, from, row.iov_len);
        from += row.iov_len;
    }
    pixels.ClearPadding();
    return pixels;
}

// Reads count rows straight from a file at offset, at most IOV_MAX of them
// per call.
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

// Reads rows, all of the same length, straight from a file from offset on.
// Copying out of the system's cache is most of a read's time, so bands of
// rows are read side by side, as an operation's bands run.
bool ReadRows(int fd, std::int64_t offset, const std::vector<iovec>& rows)
{
    if (rows.empty())
        return true;
    const auto rowBytes = static_cast<std::int64_t>(rows.front().iov_len);
    std::atomic<bool> whole = true;
    const imaging::Bands bands =
        imaging::SplitIntoBands(static_cast<int>(rows.size()), static_cast<int>(rowBytes / 3));
    imaging::RunBands(bands, [&](int first, int last) {
        if (!ReadConsecutiveRows(fd, offset + rowBytes * first, rows.data() + first, last - first))
            whole = false;
    });
    return whole;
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

// Pixels of 32 bits (blue, green, red, 0xFF in memory order), rows 4 *
// width bytes apart, packed to 24 bits in the same memory. Every byte is
// written at or before where it was read from, so nothing is overwritten
// before it is read.
PixelBuffer PackedInPlace(PixelMemory memory, int width, int height)
{
    std::uint8_t* const data = memory.Data();
    const std::ptrdiff_t stride = RowBytes(width);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = data + std::ptrdiff_t{4} * width * y;
        std::uint8_t* to = data + stride * y;
        for (int x = 0; x < width; ++x) {
            to[3 * x] = from[4 * x];
            to[3 * x + 1] = from[4 * x + 1];
            to[3 * x + 2] = from[4 * x + 2];
        }
    }
    memory.Shrink(static_cast<std::size_t>(stride) * height);
    PixelBuffer pixels(std::move(memory), width, height);
    pixels.ClearPadding();
    return pixels;
}

PixelBuffer DecodeWithQt(const QByteArray& bytes, const PictureKind& kind)
{
    const QString kindName = QString::fromLatin1(kind.Name);
    QImage image;
    QByteArray data = bytes;
    if (&kind == &BitmapKind()) {
        const std::optional<BitmapHeader> header = ReadBitmapHeader(bytes);
        if (!header)
            throw InvalidPicture(kindName);
        CheckBitmapHeader(*header, bytes.size(), kindName);
        if (IsPlain24Bit(*header))
            return Plain24BitPixels(*header, bytes);
        image = BitmapDestination(*header);
        if (IsRunLengthEncoded(*header))
            data = WithRunsCompleted(bytes);
    }
    if (&kind == &JpegKind() && !JpegIsComplete(bytes))
        throw InvalidPicture(kindName);

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, kind.QtFormat);
    reader.setAutoDetectImageFormat(false);  // the name decides the kind, not the bytes
    bool read;
    PixelMemory destination;
    {
        // libpng prints its complaints to standard error itself.
        std::optional<StandardErrorSilenced> silenced;
        if (&kind == &PngKind())
            silenced.emplace();
        const QSize size = reader.size();
        if (size.isValid()) {
            CheckPictureSize(size.width(), size.height());
            // A reader that decodes to 32 bits per pixel (JPEG, most PNG)
            // writes into memory of the program's own, which the picture
            // then keeps: Qt's readers reuse a destination of the right
            // size and format.
            if (reader.imageFormat() == QImage::Format_RGB32) {
                destination = PixelMemory(std::size_t{4} * size.width() * size.height());
                image = QImage(destination.Data(), size.width(), size.height(), 4 * size.width(),
                               QImage::Format_RGB32);
            }
        }
        read = reader.read(&image);
    }
    if (!read || image.isNull())
        throw InvalidPicture(kindName);
    if (destination.Data() && image.constBits() == destination.Data() && image.format() == QImage::Format_RGB32) {
        const int width = image.width(), height = image.height();
        image = QImage();
        return PackedInPlace(std::move(destination), width, height);
    }
    FillPalette(image);
    return PixelsOfImage(image);
}

}  // namespace

PixelBuffer DecodePicture(const QByteArray& bytes, const PictureKind& kind)
{
    return DecodeWithQt(bytes, kind);
}

PixelBuffer DecodePictureOfContent(const QByteArray& bytes)
{
    const PictureKind* kind = PictureKindOfContent(bytes);
    if (!kind)
        throw UnknownPictureKind();
    return DecodePicture(bytes, *kind);
}

PixelBuffer ReadPictureFile(const QString& fileName, const PictureKind& kind)
{
    // Not blocking, so that a FIFO is refused instead of waited on.
    const FileDescriptor file(open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (file.Get() < 0 || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw CannotOpenFile(fileName);
    const std::int64_t fileSize = status.st_size;

    if (&kind == &BitmapKind()) {
        const std::optional<QByteArray> start = ReadBytes(file.Get(), 0, HeaderBytes, HeaderBytes);
        if (!start)
            throw CannotOpenFile(fileName);
        const std::optional<BitmapHeader> header = ReadBitmapHeader(*start);
        if (header && IsPlain24Bit(*header)) {
            const QString kindName = QString::fromLatin1(kind.Name);
            CheckBitmapHeader(*header, fileSize, kindName);
            const int width = static_cast<int>(header->Width);
            const int height = static_cast<int>(header->Height < 0 ? -header->Height : header->Height);
            PixelBuffer pixels(width, height);
            if (!ReadRows(file.Get(), header->PixelsStart, RowsInFileOrder(pixels.Rows(), header->Height < 0)))
                throw InvalidPicture(kindName);
            pixels.ClearPadding();
            return pixels;
        }
    }

    // Every byte of a file is in memory while Qt's reader decodes it.
    constexpr std::int64_t MaxFileBytes = MaxPicturePixels * 8;
    if (fileSize > MaxFileBytes)
        throw OutOfResources();
    const std::optional<QByteArray> bytes = ReadBytes(file.Get(), 0, fileSize, MaxFileBytes + 1);
    if (!bytes)
        throw CannotOpenFile(fileName);
    if (bytes->size() > MaxFileBytes)
        throw OutOfResources();
    return DecodePicture(*bytes, kind);
}

PixelBuffer PixelsOfImage(const QImage& image)
{
    const int width = image.width(), height = image.height();
    PixelBuffer pixels(width, height);
    const imaging::PixelRows rows = pixels.Rows();
    if (image.format() == QImage::Format_RGB32) {
        // Blue, green, red and a byte that is always 0xFF, in memory order.
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* from = image.constScanLine(y);
            std::uint8_t* to = rows.ScanLine(y);
            for (int x = 0; x < width; ++x) {
                to[3 * x] = from[4 * x];
                to[3 * x + 1] = from[4 * x + 1];
                to[3 * x + 2] = from[4 * x + 2];
            }
        }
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
