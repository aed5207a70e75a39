/*
 * Serialises writes to standard error under one process-wide lock, and flushes each write so the
 * text appears at once.
 */
#include "platform/StandardError.h"

#include <cstdio>
#include <mutex>

namespace {

// Recursive, so the same thread may lock it again without deadlocking.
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
