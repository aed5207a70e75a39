#include "cli/Batch.h"

#include "cli/Progress.h"
#include "imaging/Threads.h"
#include "platform/Exception.h"
#include "platform/FileNames.h"
#include "platform/RunOperation.h"
#include "platform/StandardError.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace {

// Where a file is: the canonical path (for a file that does not exist yet,
// its folder's canonical path and its name), and, for a file that exists,
// its device and inode, so that links to it are the same place.
struct Place {
    QString Path;
    dev_t Device = 0;
    ino_t Inode = 0;
    bool Exists = false;

    explicit Place(const QString& fileName)
    {
        const QFileInfo info(fileName);
        const QString folder = info.absoluteDir().canonicalPath();
        Path = folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + QLatin1Char('/') + info.fileName();
        struct stat status;
        if (::stat(FileNameBytes(fileName).constData(), &status) == 0) {
            Exists = true;
            Device = status.st_dev;
            Inode = status.st_ino;
        }
    }

    bool operator==(const Place& other) const
    {
        return Path == other.Path || (Exists && other.Exists && Device == other.Device && Inode == other.Inode);
    }
};

// INPUT x.ext gives DIR/x.ext, of ext's kind; with --format, or when ext is
// no kind that can be written, x with the extension of the kind written.
QString ResultName(const QString& input, const QString& dir, const std::optional<WritableKind>& format,
                   WritableKind& kind)
{
    const QFileInfo info(input);
    const std::optional<WritableKind> ownKind =
        info.suffix().isEmpty() ? std::nullopt : WritableKindOfName(info.fileName());
    if (!format && ownKind) {
        kind = *ownKind;
        return QDir(dir).filePath(info.fileName());
    }
    kind = format ? *format : *WritableKindNamed(QStringLiteral("bmp"));
    return QDir(dir).filePath(info.completeBaseName() + QLatin1Char('.') + kind.Extension);
}

// One file of the batch: its error line, or nothing when it succeeded.
QString Process(const BatchFile& file, const Request& request, int value)
{
    const QString prefix = QStringLiteral("bmplab-cli: %1: ").arg(file.Input);
    if (!file.Refusal.isEmpty())
        return prefix + file.Refusal;
    try {
        TBitmap input = ReadInput(file.Input);
        const QByteArray profile = input.ColourProfile();
        RunOperationAndWrite(*request.Operation, value, std::move(input),
                             [&](const imaging::ConstPixelRows& rows, const FilledRows& filled) {
                                 WriteOutput(rows, filled, file.Kind, request.Quality, file.Result, profile);
                             });
        return {};
    } catch (...) {
        return prefix + CurrentExceptionText();
    }
}

}  // namespace

std::vector<BatchFile> PlanBatch(const QStringList& inputs, const QString& dir,
                                 const std::optional<WritableKind>& format)
{
    std::vector<Place> inputPlaces;
    for (const QString& input : inputs)
        inputPlaces.emplace_back(input);

    std::vector<BatchFile> files;
    std::vector<Place> resultPlaces;
    for (const QString& input : inputs) {
        BatchFile file{input, {}, {}, {}};
        file.Result = ResultName(input, dir, format, file.Kind);
        const Place place(file.Result);
        const auto onInput = std::find(inputPlaces.begin(), inputPlaces.end(), place);
        const auto earlier = std::find(resultPlaces.begin(), resultPlaces.end(), place);
        if (onInput != inputPlaces.end())
            file.Refusal = QStringLiteral("%1 is an INPUT of this run; not written").arg(file.Result);
        else if (earlier != resultPlaces.end())
            file.Refusal = QStringLiteral("%1 is the result of %2; not written")
                               .arg(file.Result, files[static_cast<std::size_t>(earlier - resultPlaces.begin())].Input);
        resultPlaces.push_back(place);
        files.push_back(file);
    }
    return files;
}

int RunBatch(const Request& request, int value)
{
    const QString& dir = *request.OutputDir;
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir()) {
        PrintToStandardError(QStringLiteral("bmplab-cli: Cannot create folder %1").arg(dir));
        return 1;
    }
    const std::optional<WritableKind> format =
        request.Format ? WritableKindNamed(*request.Format) : std::optional<WritableKind>();
    const std::vector<BatchFile> files = PlanBatch(request.Inputs, dir, format);

    // N files at a time, each operation on its share of the threads: one
    // thread each when N is the default, the process's thread count.
    const int count = static_cast<int>(files.size());
    const int threads = imaging::ThreadCount();
    const int workers = std::min(request.Jobs.value_or(threads), count);
    const int threadsPerFile = std::max(1, threads / workers);
    std::atomic<int> next = 0;
    std::atomic<bool> failed = false;
    {
        BatchReport report(count, !request.Quiet && count > 1 && isatty(STDERR_FILENO));
        imaging::RunOnThreads(workers, [&] {
            imaging::SetThreadLimitForThisThread(threadsPerFile);
            for (int i = next++; i < count; i = next++) {
                const QString failure = Process(files[static_cast<std::size_t>(i)], request, value);
                if (!failure.isEmpty())
                    failed = true;
                report.Done(failure);
            }
        });
    }
    return failed ? 1 : 0;
}
