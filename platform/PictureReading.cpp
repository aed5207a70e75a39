// Reading picture files into 24-bit pixels, and what every kind's reading
// shares (bitmaps: BitmapReading.cpp; the codec libraries' kinds:
// CodecSteps.cpp).
#include "platform/Exception.h"
#include "platform/FileNames.h"
#include "pictures/IconFile.h"
#include "platform/PictureFile.h"
#include "platform/PictureSteps.h"

#include <QImage>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// A file that could not be read to its end.
struct ReadFailed {};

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

TBitmap DecodeIcon(const QByteArray& bytes, const PictureKind&)
{
    return TBitmap(IconPixels({reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())}));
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

namespace {

// Opens the regular file fileName and reads it with read(fd, size), raising
// "Cannot open file %s" when it is none or cannot be read.
template <typename Read>
TBitmap ReadOpenFile(const QString& fileName, const Read& read)
{
    // Not blocking, so that a FIFO is refused instead of waited on.
    const FileDescriptor file(open(FileNameBytes(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (file.Get() < 0 || fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw CannotOpenFile(fileName);
    try {
        return read(file.Get(), static_cast<std::int64_t>(status.st_size));
    } catch (const ReadFailed&) {
        throw CannotOpenFile(fileName);
    } catch (const pictures::CodecFailure&) {
        throw CannotOpenFile(fileName);
    }
}

}  // namespace

TBitmap ReadPictureFile(const QString& fileName, const PictureKind& kind)
{
    return ReadOpenFile(fileName, [&](int fd, std::int64_t size) { return kind.ReadFile(fd, size, kind); });
}

TBitmap ReadPictureFile(const QString& fileName, const PictureKind& kind, ArrivingPixels& arriving)
{
    return ReadOpenFile(fileName, [&](int fd, std::int64_t size) {
        return kind.CodecDecoder ? ReadWithCodec(fd, size, kind, arriving) : kind.ReadFile(fd, size, kind);
    });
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
