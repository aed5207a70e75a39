/*
 * Serialises writes to standard error behind one process-wide recursive mutex, flushing each write
 * so that it reaches the stream whole.
 */
#include "pictures/StandardError.h"

#include <cstdio>
#include <mutex>

namespace {

std::recursive_mutex& StandardErrorMutex()
{
    // Built on first use, whatever the order of static initialisation.
    static std::recursive_mutex mutex;
    return mutex;
}

}  // namespace

void PrintToStandardError(const std::string& line)
{
    WriteToStandardError(line + '\n');
}

void WriteToStandardError(const std::string& text)
{
    const std::lock_guard lock(StandardErrorMutex());
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}
