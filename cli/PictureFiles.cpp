#include "cli/PictureFiles.h"

#include "pictures/Exception.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const std::string StandardStream = "-";

// Whether standard output is a pipe or a socket whose reader has gone: its
// writing end then polls as an error, or a hang-up, at once.
bool StandardOutputReaderGone()
{
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    return poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP)) != 0;
}

}  // namespace

pictures::Picture ReadInput(const std::string& input)
{
    if (input == StandardStream)
        return ReadPictureStream(STDIN_FILENO, input);
    return ReadPictureFile(input, PictureKindOf(input));
}

void WriteOutput(const imaging::ConstPixelRows& rows, const FilledRows& filled, const PictureKind& kind, int quality,
                 const std::string& output, const std::string& colourProfile)
{
    if (output != StandardStream) {
        WritePictureFile(rows, kind, output, quality, &filled, colourProfile);
        return;
    }
    try {
        WritePicture(rows, kind, STDOUT_FILENO, output, quality, &filled, colourProfile);
    } catch (const Exception&) {
        if (StandardOutputReaderGone())
            throw Exception(StandardOutputFailure());
        throw;
    }
}

std::string StandardOutputFailure()
{
    if (StandardOutputReaderGone())
        return std::string("Cannot write to standard output: ") + std::strerror(EPIPE);
    return CannotCreateFile(StandardStream).Message();
}
