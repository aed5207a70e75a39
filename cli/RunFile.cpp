#include "cli/RunFile.h"

#include "cli/PictureFiles.h"
#include "cli/QuotedName.h"
#include "imaging/Threads.h"
#include "pictures/Exception.h"
#include "pictures/FileNames.h"
#include "pictures/RewriteWhileDecoding.h"
#include "pictures/RunOperation.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>

namespace {

// Inside a catch block: whether the exception being handled is memory that
// could not be had.
bool ShortOfMemory()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return true;
    } catch (const Exception& e) {
        return e.Message() == OutOfResources().Message();
    } catch (...) {
        return false;
    }
}

const std::string StandardStream = "-";

// Whether output is a regular file, or a name that is none yet: a file
// replaced atomically, which a run that fails midway leaves as it was. A
// device, a FIFO or standard output would keep what was written into it.
bool ReplacedAtomically(const std::string& output)
{
    struct stat status {};
    if (output == StandardStream)
        return false;
    return stat(output.c_str(), &status) == 0 ? S_ISREG(status.st_mode) : errno == ENOENT;
}

// Whether the steps can run on INPUT's rows as they are decoded, OUTPUT
// being written meanwhile: every step makes each pixel from that pixel
// alone; INPUT is a file that its kind's codec library decodes; OUTPUT is
// encoded by a codec library, which takes the rows top first as they become
// final (a bitmap is written bottom row first), into a file replaced
// atomically; and the run may use a thread besides this one.
bool RewritableWhileDecoding(const std::vector<Step>& steps, const std::string& input, const PictureKind& kind,
                             const std::string& output)
{
    const auto perPixel = [](const Step& step) {
        return step.Operation->Split == imaging::SplitKind::PerPixel && step.Operation->Rewrite != nullptr;
    };
    return imaging::ThreadCount() > 1 && std::all_of(steps.begin(), steps.end(), perPixel) && input != StandardStream
           && PictureKindOf(input).CodecDecoder != nullptr && kind.CodecEncoder != nullptr
           && ReplacedAtomically(output);
}

// Decodes INPUT with the steps run on its rows as they arrive, writing
// OUTPUT meanwhile; returns the picture read instead, nothing written, when
// its rows could not be written as they came (see RewriteWhileDecoding).
std::optional<pictures::Picture> RunWhileDecoding(const std::vector<Step>& steps, const std::string& input,
                                                  const PictureKind& kind, int quality, const std::string& output)
{
    std::vector<PixelRewrite> rewrites;
    for (const Step& step : steps)
        rewrites.push_back({step.Operation->Rewrite, step.SettingValue});
    const PictureKind& inputKind = PictureKindOf(input);
    return RewriteWhileDecoding(
        [&](pictures::RowsDestination& destination) { return DecodePictureFileInto(input, inputKind, destination); },
        rewrites,
        [&](const imaging::ConstPixelRows& rows, const FilledRows& filled, const std::string& profile) {
            WriteOutput(rows, filled, kind, quality, output, profile);
        });
}

}  // namespace

FileRun RunFile(const std::vector<Step>& steps, const std::string& input, const PictureKind& kind, int quality,
                const std::string& output)
{
    try {
        pictures::Picture picture;
        if (RewritableWhileDecoding(steps, input, kind, output)) {
            std::optional<pictures::Picture> read = RunWhileDecoding(steps, input, kind, quality, output);
            if (!read)
                return {};
            picture = std::move(*read);
        } else {
            picture = ReadInput(input);
        }
        const std::string profile = picture.ColourProfile();
        for (auto step = steps.begin(); step + 1 != steps.end(); ++step)
            picture = RunOperation(*step->Operation, step->SettingValue, std::move(picture));
        RunOperationAndWrite(*steps.back().Operation, steps.back().SettingValue, std::move(picture),
                             [&](const imaging::ConstPixelRows& rows, const FilledRows& filled) {
                                 WriteOutput(rows, filled, kind, quality, output, profile);
                             });
        return {};
    } catch (...) {
        // The texts name INPUT, OUTPUT or INPUT's extension.
        return {WithNamesQuoted(CurrentExceptionMessage(), {input, output, ExtensionOf(input)}), ShortOfMemory()};
    }
}
