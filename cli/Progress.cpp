#include "cli/Progress.h"

#include "platform/StandardError.h"

namespace {

// m:ss, or h:mm:ss from an hour on.
QString Duration(std::chrono::seconds time)
{
    const long long seconds = time.count();
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Erases the line the cursor is on and goes to its start.
constexpr const char* EraseLine = "\r\033[K";

}  // namespace

QString ProgressText(int done, int failed, int total, std::chrono::milliseconds elapsed)
{
    using std::chrono::duration_cast, std::chrono::seconds;
    const QString remaining =
        done > 0 ? Duration(duration_cast<seconds>(elapsed * (total - done) / done)) : QStringLiteral("?");
    const QString failures = failed > 0 ? QStringLiteral(", %1 failed").arg(failed) : QString();
    return QStringLiteral("%1/%2 done%3, %4 elapsed, %5 remaining")
        .arg(done)
        .arg(total)
        .arg(failures, Duration(duration_cast<seconds>(elapsed)), remaining);
}

BatchReport::BatchReport(int total, bool showProgress) : total_(total), showProgress_(showProgress)
{
    const std::lock_guard lock(mutex_);
    DrawProgress();
}

BatchReport::~BatchReport()
{
    if (showProgress_)
        WriteToStandardError(QStringLiteral("\n"));
}

void BatchReport::Done(const QString& failure)
{
    const std::lock_guard lock(mutex_);
    ++done_;
    if (!failure.isEmpty()) {
        ++failed_;
        PrintToStandardError((showProgress_ ? QLatin1String(EraseLine) : QLatin1String()) + failure);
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
    WriteToStandardError(QLatin1String(EraseLine) + ProgressText(done_, failed_, total_, elapsed));
}
