// Reading a picture from a stream (standard input): held whole, bounded as a
// file is, its kind told from its first bytes.
#include "pictures/BitmapFile.h"
#include "pictures/ByteSources.h"
#include "pictures/Exception.h"
#include "pictures/PictureFile.h"

#include <algorithm>

namespace {

// Enough of a stream's start to tell every kind from its first bytes.
constexpr std::int64_t KindBytes = 16;
// The most a bitmap's headers take, as for a bitmap file.
constexpr std::int64_t HeaderBytes = 64 * 1024;

using Bytes = std::vector<std::uint8_t>;

// A bitmap's bytes after its first ones: its headers, then, when it is
// uncompressed, as many bytes as they claim and no more, so that a stream
// is held to its claim as a file is to its size. A picture beyond the bound
// fails at once.
void ReadBitmapRest(int fd, Bytes& bytes)
{
    std::optional<BitmapHeader> header;
    for (std::int64_t size = 64; !(header = ReadBitmapHeader(bytes)); size *= 2)
        if (size > HeaderBytes || ReadStreamUpTo(fd, bytes, size))
            return;  // no headers: the decoder says so
    CheckPictureSize(header->Width, header->Height < 0 ? -header->Height : header->Height);
    const std::int64_t claimed = BitmapDataEnd(*header).value_or(MaxStreamBytes + 1);
    if (!ReadStreamUpTo(fd, bytes, std::min<std::int64_t>(claimed, MaxStreamBytes + 1))
        && static_cast<std::int64_t>(bytes.size()) > MaxStreamBytes)
        throw OutOfResources();
}

// A PNG's first chunk states its size: a picture beyond the bound fails
// before the rest is read.
void CheckPngSize(int fd, Bytes& bytes)
{
    constexpr std::int64_t SizeEnd = 24;  // signature, chunk length and type, width, height
    if (ReadStreamUpTo(fd, bytes, SizeEnd))
        return;  // too short: the decoder says so
    const auto bigEndian = [&bytes](std::size_t at) {
        return std::int64_t{bytes[at]} << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
    };
    CheckPictureSize(bigEndian(16), bigEndian(20));
}

}  // namespace

pictures::Picture ReadPictureStream(int fd, const std::string& name)
{
    Bytes bytes;
    try {
        ReadStreamUpTo(fd, bytes, KindBytes);
        const PictureKind* kind = PictureKindOfContent(bytes);
        if (!kind)
            throw UnknownPictureKind();
        if (kind == &BitmapKind()) {
            ReadBitmapRest(fd, bytes);
        } else {
            if (kind == &PngKind())
                CheckPngSize(fd, bytes);
            if (!ReadStreamUpTo(fd, bytes, MaxStreamBytes + 1))
                throw OutOfResources();
        }
        return DecodePicture(bytes, *kind);
    } catch (const pictures::CodecFailure&) {
        throw CannotOpenFile(name);  // reading the stream failed
    }
}
