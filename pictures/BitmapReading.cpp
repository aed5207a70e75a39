// Reading bitmap files: plain 24-bit rows straight into the picture's rows,
// from the file or from its bytes; bit fields scaled here; the other depths
// in BitmapDepths.cpp.
#include "imaging/Bands.h"
#include "pictures/BitmapDepths.h"
#include "pictures/BitmapFile.h"
#include "pictures/Exception.h"
#include "pictures/PictureSteps.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace {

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
constexpr std::int64_t HeaderBytes = 64 * 1024;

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
        throw InvalidPicture(kind.Name);
    pixels.ClearPadding();
    return pixels;
}

// The pixels of a bitmap of 16 or 32 bits per pixel whose channels are bit
// fields: each channel scaled from 0..max of its field to 0..255, rounded.
PixelBuffer BitFieldPixels(const BitmapHeader& header, std::span<const std::uint8_t> bytes)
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
            const std::uint8_t* from = bytes.data() + header.PixelsStart + rowBytes * row;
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

}  // namespace

pictures::Picture DecodeBitmap(std::span<const std::uint8_t> file, const PictureKind& kind)
{
    const std::string kindName = kind.Name;
    const std::optional<BitmapHeader> header = ReadBitmapHeader(file);
    if (!header)
        throw InvalidPicture(kindName);
    CheckBitmapHeader(*header, static_cast<std::int64_t>(file.size()), kindName);
    if (IsPlain24Bit(*header))
        return pictures::Picture(Plain24BitPixels(*header, kind, [&](std::int64_t offset, const iovec* rows, int count) {
            // CheckBitmapHeader made sure that every row is there.
            for (int i = 0; i < count; ++i) {
                std::memcpy(rows[i].iov_base, file.data() + offset, rows[i].iov_len);
                offset += static_cast<std::int64_t>(rows[i].iov_len);
            }
            return true;
        }));
    if (HasBitFields(*header))
        return pictures::Picture(BitFieldPixels(*header, file));
    if (!IsOtherDepth(*header))
        throw InvalidPicture(kindName);
    return pictures::Picture(OtherDepthPixels(*header, file));
}

pictures::Picture ReadBitmapFile(int fd, std::int64_t fileSize, const PictureKind& kind)
{
    const std::optional<std::vector<std::uint8_t>> start = ReadBytes(fd, 0, HeaderBytes, HeaderBytes);
    if (!start)
        return ReadWholeFile(fd, fileSize, kind);
    const std::optional<BitmapHeader> header = ReadBitmapHeader(*start);
    if (!header || !IsPlain24Bit(*header))
        return ReadWholeFile(fd, fileSize, kind);
    CheckBitmapHeader(*header, fileSize, kind.Name);
    return pictures::Picture(Plain24BitPixels(*header, kind, [fd](std::int64_t offset, const iovec* rows, int count) {
        return ReadConsecutiveRows(fd, offset, rows, count);
    }));
}

