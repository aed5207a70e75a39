/*
 * Turns a batch's counts and elapsed time into one progress line, and keeps that line at the
 * bottom of standard error while files finish. BatchReport keeps the counts under one mutex. Each
 * Done, from whichever thread calls it, counts the file, prints any failure over the erased
 * progress line, and redraws the line below it.
 */
#include "cli/Progress.h"

#include "pictures/StandardError.h"

#include <cstdio>

namespace {

// m:ss, or h:mm:ss from an hour on.
std::string Duration(std::chrono::seconds time)
{
    const long long seconds = time.count();
    char text[64];
    // For example, 3725 seconds gives 1:02:05 and 125 seconds gives 2:05.
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

// Erases the line the cursor is on and goes to its start.
constexpr const char* EraseLine = "\r\033[K";

}  // namespace

std::string ProgressText(int done, int failed, int total, std::chrono::milliseconds elapsed)
{
    using std::chrono::duration_cast, std::chrono::seconds;
    // Three done of ten after 12000 ms gives 12000 × 7 / 3 = 28000 ms, shown as 0:28. With none
    // done there is nothing to divide by, so it shows "?".
    const std::string remaining = done > 0 ? Duration(duration_cast<seconds>(elapsed * (total - done) / done)) : "?";
    const std::string failures = failed > 0 ? ", " + std::to_string(failed) + " failed" : "";
    return std::to_string(done) + "/" + std::to_string(total) + " done" + failures + ", " +
           Duration(duration_cast<seconds>(elapsed)) + " elapsed, " + remaining + " remaining";
}

BatchReport::BatchReport(int total, bool showProgress) : total_(total), showProgress_(showProgress)
{
    const std::lock_guard lock(mutex_);
    DrawProgress();
}

BatchReport::~BatchReport()
{
    if (showProgress_)
        WriteToStandardError("\n");
}

void BatchReport::Done(const std::string& failure)
{
    const std::lock_guard lock(mutex_);
    ++done_;
    if (!failure.empty()) {
        ++failed_;
        // Erasing first lets the failure take the progress line's place; the redraw then puts the
        // line below it.
        PrintToStandardError((showProgress_ ? EraseLine : "") + failure);
    }
    DrawProgress();
}

int BatchReport::Failed()
{
    const std::lock_guard lock(mutex_);
    return failed_;
}

void BatchReport::DrawProgress()
{
    if (!showProgress_)
        return;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
    WriteToStandardError(EraseLine + ProgressText(done_, failed_, total_, elapsed));
}
