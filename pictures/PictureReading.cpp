// Reading picture files into 24-bit pixels, and what every kind's reading
// shares (bitmaps: BitmapReading.cpp; the codec libraries' kinds:
// CodecSteps.cpp).
#include "pictures/Exception.h"
#include "pictures/IconFile.h"
#include "pictures/PictureFile.h"
#include "pictures/PictureSteps.h"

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

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadBytes(int fd, std::int64_t offset, std::int64_t size, std::int64_t limit)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 4096)));
    std::int64_t done = 0;
    while (done < limit) {
        if (done == static_cast<std::int64_t>(bytes.size()))
            bytes.resize(static_cast<std::size_t>(std::min(2 * done, limit)));
        const ssize_t got = pread(fd, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(static_cast<std::size_t>(done));
    return bytes;
}

pictures::Picture DecodeIcon(std::span<const std::uint8_t> bytes, const PictureKind&)
{
    return pictures::Picture(IconPixels(bytes));
}

pictures::Picture ReadWholeFile(int fd, std::int64_t fileSize, const PictureKind& kind)
{
    // Every byte of a file is in memory while it is decoded.
    constexpr std::int64_t MaxFileBytes = MaxPicturePixels * 8;
    if (fileSize > MaxFileBytes)
        throw OutOfResources();
    const std::optional<std::vector<std::uint8_t>> bytes = ReadBytes(fd, 0, fileSize, MaxFileBytes + 1);
    if (!bytes)
        throw ReadFailed();
    if (static_cast<std::int64_t>(bytes->size()) > MaxFileBytes)
        throw OutOfResources();
    return kind.Decode(*bytes, kind);
}

pictures::Picture DecodePicture(std::span<const std::uint8_t> bytes, const PictureKind& kind)
{
    return kind.Decode(bytes, kind);
}

namespace {

// Opens the regular file fileName and reads it with read(fd, size), raising
// "Cannot open file %s" when it is none or cannot be read.
template <typename Read>
auto ReadOpenFile(const std::string& fileName, const Read& read) -> decltype(read(0, std::int64_t{0}))
{
    // Not blocking, so that a FIFO is refused instead of waited on.
    const FileDescriptor file(open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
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

pictures::Picture ReadPictureFile(const std::string& fileName, const PictureKind& kind)
{
    return ReadOpenFile(fileName, [&](int fd, std::int64_t size) { return kind.ReadFile(fd, size, kind); });
}

pictures::Picture ReadPictureFile(const std::string& fileName, const PictureKind& kind, ArrivingPixels& arriving)
{
    return ReadOpenFile(fileName, [&](int fd, std::int64_t size) {
        return kind.CodecDecoder ? ReadWithCodec(fd, size, kind, arriving) : kind.ReadFile(fd, size, kind);
    });
}

pictures::DecodedFacts DecodePictureFileInto(const std::string& fileName, const PictureKind& kind,
                                             pictures::RowsDestination& destination)
{
    return ReadOpenFile(fileName,
                        [&](int fd, std::int64_t size) { return DecodeWithCodecInto(fd, size, kind, destination); });
}
