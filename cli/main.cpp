// bmplab-cli: every operation of the window on files, without a window.
#include "cli/Batch.h"
#include "cli/CommandLine.h"
#include "cli/HelpText.h"
#include "cli/PictureFiles.h"
#include "imaging/Threads.h"
#include "platform/Exception.h"
#include "platform/FileNames.h"
#include "platform/ProcessSettings.h"
#include "platform/RunOperation.h"
#include "platform/StandardError.h"
#include "platform/StrToInt.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace {

constexpr int Failed = 1;
constexpr int UsageError = 2;

void PrintError(const QString& text)
{
    PrintToStandardError(QStringLiteral("bmplab-cli: ") + text);
}

// Prints text on standard output; a failure is reported as a failed
// OUTPUT "-" is.
int PrintToStandardOutput(const QString& text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    PrintError(CannotCreateFile(QStringLiteral("-")).Message());
    return Failed;
}

// The setting's value; a text read by the angle box's rules raises what the
// box raises.
int SettingValue(const Request& request)
{
    return request.SettingText ? StrToInt(*request.SettingText) : request.SettingValue;
}

int RunOne(const Request& request, int value)
{
    const std::optional<WritableKind> kind =
        request.Format ? WritableKindNamed(*request.Format) : WritableKindOfName(request.Output);
    try {
        TBitmap input = ReadInput(request.Inputs.front());
        const QByteArray profile = input.ColourProfile();
        RunOperationAndWrite(*request.Operation, value, std::move(input),
                             [&](const imaging::ConstPixelRows& rows, const FilledRows& filled) {
                                 WriteOutput(rows, filled, *kind, request.Quality, request.Output, profile);
                             });
        return 0;
    } catch (...) {
        PrintError(CurrentExceptionText());
        return Failed;
    }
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

    const std::variant<Request, QString> read = ReadCommandLine(arguments);
    if (const QString* problem = std::get_if<QString>(&read)) {
        PrintError(*problem);
        PrintToStandardError(QLatin1String(HelpHint));
        return UsageError;
    }
    const Request& request = std::get<Request>(read);
    if (request.What == Request::Action::Help)
        return PrintToStandardOutput(HelpText(imaging::ThreadCount()));
    if (request.What == Request::Action::Version)
        return PrintToStandardOutput(QStringLiteral("bmplab-cli %1\n").arg(QLatin1String(PROJECT_VERSION)));

    int value = 0;
    try {
        value = SettingValue(request);
    } catch (...) {
        PrintError(CurrentExceptionText());
        return Failed;
    }
    return request.OutputDir ? RunBatch(request, value) : RunOne(request, value);
}
