#include "cli/PictureFiles.h"

#include "platform/Exception.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const QString StandardStream = QStringLiteral("-");

// Whether standard output is a pipe or a socket whose reader has gone: its
// writing end then polls as an error, or a hang-up, at once.
bool StandardOutputReaderGone()
{
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    return poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP)) != 0;
}

}  // namespace

TBitmap ReadInput(const QString& input)
{
    if (input == StandardStream)
        return ReadPictureStream(STDIN_FILENO, input);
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
