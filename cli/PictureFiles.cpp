#include "cli/PictureFiles.h"

#include "pictures/BitmapFile.h"
#include "platform/Exception.h"


#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

const QString StandardStream = QStringLiteral("-");

// Enough of a stream's start to tell every kind from its first bytes.
constexpr qsizetype KindBytes = 16;
// The most a bitmap's headers take, as for a bitmap file.
constexpr qsizetype HeaderBytes = 64 * 1024;
// The most any picture file holds: as a file's bytes, a stream's are all in
// memory while Qt's reader decodes them.
constexpr qint64 MaxStreamBytes = MaxPicturePixels * 8;

// Reads standard input until bytes holds size bytes or the input ends;
// whether it ended. Raises "Cannot open file -" when reading fails.
bool ReadUpTo(QByteArray& bytes, qint64 size)
{
    qint64 done = bytes.size();
    while (done < size) {
        bytes.resize(std::min(std::max<qint64>(2 * done, 64 * 1024), size));
        const ssize_t got = read(STDIN_FILENO, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw CannotOpenFile(StandardStream);
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return done < size;
}

// A bitmap's bytes after its first ones: its headers, then, when it is
// uncompressed, as many bytes as they claim and no more, so that a stream
// is held to its claim as a file is to its size. A picture beyond the bound
// fails at once.
void ReadBitmapRest(QByteArray& bytes)
{
    std::optional<BitmapHeader> header;
    for (qint64 size = 64;
         !(header = ReadBitmapHeader({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size())}));
         size *= 2)
        if (size > HeaderBytes || ReadUpTo(bytes, size))
            return;  // no headers: the decoder says so
    CheckPictureSize(header->Width, header->Height < 0 ? -header->Height : header->Height);
    const std::int64_t claimed = BitmapDataEnd(*header).value_or(MaxStreamBytes + 1);
    if (!ReadUpTo(bytes, std::min<std::int64_t>(claimed, MaxStreamBytes + 1)) && bytes.size() > MaxStreamBytes)
        throw OutOfResources();
}

// A PNG's first chunk states its size: a picture beyond the bound fails
// before the rest is read.
void CheckPngSize(QByteArray& bytes)
{
    constexpr qsizetype SizeEnd = 24;  // signature, chunk length and type, width, height
    if (ReadUpTo(bytes, SizeEnd))
        return;  // too short: the decoder says so
    const auto bigEndian = [&bytes](qsizetype at) {
        return qint64{static_cast<std::uint8_t>(bytes[at])} << 24 | static_cast<std::uint8_t>(bytes[at + 1]) << 16
               | static_cast<std::uint8_t>(bytes[at + 2]) << 8 | static_cast<std::uint8_t>(bytes[at + 3]);
    };
    CheckPictureSize(bigEndian(16), bigEndian(20));
}

// Whether standard output is a pipe or a socket whose reader has gone: its
// writing end then polls as an error, or a hang-up, at once.
bool StandardOutputReaderGone()
{
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    return poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP)) != 0;
}

// Standard input as a picture of the kind its first bytes claim; "Unknown
// picture kind" when they claim none.
TBitmap StandardInputPicture()
{
    QByteArray bytes;
    ReadUpTo(bytes, KindBytes);
    const PictureKind* kind = PictureKindOfContent(bytes);
    if (!kind)
        throw UnknownPictureKind();
    if (kind == &BitmapKind()) {
        ReadBitmapRest(bytes);
    } else {
        if (kind == &PngKind())
            CheckPngSize(bytes);
        if (!ReadUpTo(bytes, MaxStreamBytes + 1))
            throw OutOfResources();
    }
    return DecodePicture(bytes, *kind);
}

}  // namespace

TBitmap ReadInput(const QString& input)
{
    if (input == StandardStream)
        return StandardInputPicture();
    return ReadPictureFile(input, PictureKindOf(input));
}

void WriteOutput(const imaging::ConstPixelRows& rows, const FilledRows& filled, const PictureKind& kind, int quality,
                 const QString& output, const QByteArray& colourProfile)
{
    if (output != StandardStream) {
        WritePictureFile(rows, kind, output, quality, &filled, colourProfile);
        return;
    }
    try {
        WritePicture(rows, kind, STDOUT_FILENO, output, quality, &filled, colourProfile);
    } catch (const Exception&) {
        if (StandardOutputReaderGone())
            throw Exception(StandardOutputFailure().toStdString());
        throw;
    }
}

QString StandardOutputFailure()
{
    if (StandardOutputReaderGone())
        return QStringLiteral("Cannot write to standard output: %1").arg(QString::fromLocal8Bit(std::strerror(EPIPE)));
    return MessageOf(CannotCreateFile(StandardStream));
}
