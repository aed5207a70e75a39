// bmplab-cli: every operation of the window on files, without a window.
#include "cli/Batch.h"
#include "cli/CommandLine.h"
#include "cli/HelpText.h"
#include "cli/PictureFiles.h"
#include "cli/RunFile.h"
#include "imaging/Threads.h"
#include "platform/FileNames.h"
#include "platform/ProcessSettings.h"
#include "platform/StandardError.h"

#include <QCoreApplication>

#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {

constexpr int Failed = 1;
constexpr int UsageError = 2;

void PrintError(const QString& text)
{
    PrintToStandardError(QStringLiteral("bmplab-cli: ") + text);
}

void PrintUsageError(const QString& problem)
{
    PrintError(problem);
    PrintToStandardError(QLatin1String(HelpHint));
}

// Prints text on standard output; a failure is reported as a failed
// OUTPUT "-" is.
int PrintToStandardOutput(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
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
    if (run.Failure.isEmpty())
        return 0;
    PrintError(run.Failure);
    return Failed;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Names are bytes: each argument is taken as it is, not as the locale
    // would decode it.
    const QStringList arguments = ProgramArguments(argc, argv);
    ApplyProcessSettings();
    QCoreApplication application(argc, argv);
    // A reader that goes away early makes writing to standard output fail
    // with an error that is reported, rather than end the program unheard.
    std::signal(SIGPIPE, SIG_IGN);

    const std::variant<Request, QString> read = ReadRequest(arguments);
    if (const QString* problem = std::get_if<QString>(&read)) {
        PrintUsageError(*problem);
        return UsageError;
    }
    const Request& request = std::get<Request>(read);
    if (request.What == Request::Action::Help)
        return PrintToStandardOutput(HelpText(imaging::ThreadCount()));
    if (request.What == Request::Action::Version)
        return PrintToStandardOutput(QStringLiteral("bmplab-cli %1\n").arg(QLatin1String(PROJECT_VERSION)));

    // A picture's bytes would only garble the screen.
    if (!request.OutputDir && request.Output == QLatin1String("-") && isatty(STDOUT_FILENO)) {
        PrintUsageError(QStringLiteral("standard output is a terminal: a picture is not written to one; "
                                       "redirect it or name an OUTPUT"));
        return UsageError;
    }
    return request.OutputDir ? RunBatch(request) : RunOne(request);
}
