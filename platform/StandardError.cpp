#include "platform/StandardError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace {

std::recursive_mutex& StandardErrorMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

}  // namespace

void PrintToStandardError(const QString& line)
{
    WriteToStandardError(line + QLatin1Char('\n'));
}

void WriteToStandardError(const QString& text)
{
    const std::lock_guard lock(StandardErrorMutex());
    std::fputs(text.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

StandardErrorSilenced::StandardErrorSilenced()
{
    StandardErrorMutex().lock();
    std::fflush(stderr);
    const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
    saved_ = dup(STDERR_FILENO);
    if (nothing >= 0 && saved_ >= 0)
        dup2(nothing, STDERR_FILENO);
    if (nothing >= 0)
        close(nothing);
}

StandardErrorSilenced::~StandardErrorSilenced()
{
    std::fflush(stderr);
    if (saved_ >= 0) {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    StandardErrorMutex().unlock();
}
