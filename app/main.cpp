#include "app/CommandLine.h"
#include "app/RunWindow.h"

#include "platform/FileNames.h"
#include "platform/ProcessSettings.h"
#include "platform/TApplication.h"

#include <cstdio>

namespace {

// False when the text could not be written whole.
bool Print(FILE* stream, const QString& text)
{
    return std::fputs(text.toLocal8Bit().constData(), stream) >= 0 && std::fflush(stream) == 0;
}

}  // namespace

// Shows the main window until it is closed, with the picture named on the
// command line loaded; returns 0, 2 when the command line is not understood,
// 1 when help or version could not be written.
int main(int argc, char* argv[])
{
    const StartRequest request = ReadCommandLine(ProgramArguments(argc, argv));
    switch (request.Asked) {
    case StartRequest::Help:
        return Print(stdout, UsageText()) ? 0 : 1;
    case StartRequest::Version:
        return Print(stdout, VersionText()) ? 0 : 1;
    case StartRequest::UsageError:
        Print(stderr, QStringLiteral("bmplab: %1\nTry 'bmplab --help'.\n").arg(request.Problem));
        return 2;
    case StartRequest::Window:
        break;
    }

    ApplyProcessSettings();
    // The arguments are read above; the application object gets none, so no
    // file name is taken for one of Qt's own options.
    int applicationArgc = 1;
    TApplication application(applicationArgc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.bmplab.bmplab"));
    try {
        RunWindow(request.FileName);
    } catch (...) {
        application.ShowCurrentException();
    }
    return 0;
}
