// bmplab-cli: every operation of the window on files, without a window.
#include "cli/Batch.h"
#include "cli/CommandLine.h"
#include "cli/HelpText.h"
#include "cli/PictureFiles.h"
#include "cli/RunFile.h"
#include "imaging/Threads.h"
#include "pictures/MemorySettings.h"
#include "pictures/StandardError.h"

#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>

namespace {

constexpr int Failed = 1;
constexpr int UsageError = 2;

void PrintError(const std::string& text)
{
    PrintToStandardError("bmplab-cli: " + text);
}

void PrintUsageError(const std::string& problem)
{
    PrintError(problem);
    PrintToStandardError(HelpHint);
}

// Prints text on standard output; a failure is reported as a failed
// OUTPUT "-" is.
int PrintToStandardOutput(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    PrintError(StandardOutputFailure());
    return Failed;
}

int RunOne(const Request& request)
{
    const FileRun run = RunFile(request.Steps, request.Inputs.front(),
                                *request.OutputKind, request.Quality.value_or(request.OutputKind->DefaultQuality),
                                request.Output);
    if (run.Failure.empty())
        return 0;
    PrintError(run.Failure);
    return Failed;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Names are bytes: each argument is taken as it is, not as the locale
    // would decode it.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    ApplyMemorySettings();
    // The system's own texts (strerror's) in the user's language.
    std::setlocale(LC_ALL, "");
    // A reader that goes away early makes writing to standard output fail
    // with an error that is reported, rather than end the program unheard.
    std::signal(SIGPIPE, SIG_IGN);

    const std::variant<Request, std::string> read = ReadRequest(arguments);
    if (const std::string* problem = std::get_if<std::string>(&read)) {
        PrintUsageError(*problem);
        return UsageError;
    }
    const Request& request = std::get<Request>(read);
    if (request.What == Request::Action::Help)
        return PrintToStandardOutput(HelpText(imaging::ThreadCount()));
    if (request.What == Request::Action::Version)
        return PrintToStandardOutput("bmplab-cli " PROJECT_VERSION "\n");

    // A picture's bytes would only garble the screen.
    if (!request.OutputDir && request.Output == "-" && isatty(STDOUT_FILENO)) {
        PrintUsageError("standard output is a terminal: a picture is not written to one; "
                        "redirect it or name an OUTPUT");
        return UsageError;
    }
    return request.OutputDir ? RunBatch(request) : RunOne(request);
}
