#include "cli/PictureFiles.h"

#include "platform/Exception.h"
#include "platform/PictureFile.h"

#include <QFileInfo>

#include <unistd.h>

#include <cerrno>

namespace {

const QString StandardStream = QStringLiteral("-");

// The registered kind of a writable kind's name.
const PictureKind& KindOf(const WritableKind& kind)
{
    return *PictureKindNamed(kind.Name);
}

// Every byte of standard input; raises "Cannot open file -" when reading
// fails, and "Out of system resources" past what any picture file holds.
QByteArray StandardInput()
{
    constexpr qint64 MaxBytes = MaxPicturePixels * 8;
    QByteArray bytes;
    qint64 done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > MaxBytes)
                throw OutOfResources();
            bytes.resize(std::max<qint64>(2 * done, 1 << 16));
        }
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
    return bytes;
}

}  // namespace

// --format takes the names bmp, png and jpg.
std::optional<WritableKind> WritableKindNamed(const QString& name)
{
    const PictureKind* kind = PictureKindNamed(name);
    if (!kind || !kind->Writable || name.compare(QLatin1String(kind->Extension), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return WritableKind{QLatin1String(kind->Extension), QLatin1String(kind->Extension)};
}

std::optional<WritableKind> WritableKindOfName(const QString& fileName)
{
    const QString extension = QFileInfo(fileName).suffix();
    if (extension.isEmpty())
        return WritableKindNamed(QStringLiteral("bmp"));
    const PictureKind* kind = PictureKindNamed(extension);
    if (!kind || !kind->Writable)
        return std::nullopt;
    return WritableKindNamed(QLatin1String(kind->Extension));
}

TBitmap ReadInput(const QString& input)
{
    if (input == StandardStream)
        return DecodePictureOfContent(StandardInput());
    return ReadPictureFile(input, PictureKindOf(input));
}

void WriteOutput(const imaging::ConstPixelRows& rows, const FilledRows& filled, const WritableKind& kind, int quality,
                 const QString& output, const QByteArray& colourProfile)
{
    if (output == StandardStream)
        WritePicture(rows, KindOf(kind), STDOUT_FILENO, output, quality, &filled, colourProfile);
    else
        WritePictureFile(rows, KindOf(kind), output, quality, &filled, colourProfile);
}
