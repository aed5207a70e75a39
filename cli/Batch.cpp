#include "cli/Batch.h"

#include "cli/Progress.h"
#include "cli/QuotedName.h"
#include "cli/RunFile.h"
#include "imaging/Threads.h"
#include "platform/FileNames.h"
#include "platform/StandardError.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>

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
QString ResultName(const QString& input, const QString& dir, const PictureKind* format, const PictureKind*& kind)
{
    const QFileInfo info(input);
    const PictureKind* ownKind = info.suffix().isEmpty() ? nullptr : WritableKindOfName(info.fileName());
    if (!format && ownKind) {
        kind = ownKind;
        return QDir(dir).filePath(info.fileName());
    }
    kind = format ? format : &BitmapKind();
    return QDir(dir).filePath(info.completeBaseName() + QLatin1Char('.') + QLatin1String(kind->Extension));
}

// Whether name is there and no regular file (a FIFO, a device, a folder).
bool IsThereAndNotRegular(const QString& name)
{
    struct stat status;
    return ::stat(FileNameBytes(name).constData(), &status) == 0 && !S_ISREG(status.st_mode);
}

// One file of the batch: its error line, or nothing when it succeeded. A
// batch never waits on a result that is no regular file, nor writes into it.
FileRun Process(const BatchFile& file, const Request& request)
{
    if (!file.Refusal.isEmpty())
        return {file.Refusal};
    if (IsThereAndNotRegular(file.Result))
        return {QStringLiteral("%1 is not a regular file; not written").arg(QuotedName(file.Result))};
    return RunFile(request.Steps, file.Input, *file.Kind,
                   request.Quality.value_or(file.Kind->DefaultQuality), file.Result);
}

QString ErrorLine(const BatchFile& file, const FileRun& run)
{
    if (run.Failure.isEmpty())
        return {};
    return QStringLiteral("bmplab-cli: %1: %2").arg(QuotedName(file.Input), run.Failure);
}

// The files in flight, to tell whether a file ran alone.
class FilesInFlight {
public:
    struct Start {
        bool Company;  // whether others were in flight when it started
        long StartsBefore;
    };

    Start Begin()
    {
        const std::lock_guard lock(mutex_);
        const Start start{inFlight_ > 0, starts_};
        ++inFlight_;
        ++starts_;
        return start;
    }

    // Ends the file that start began; whether it was alone all the while.
    bool EndAlone(const Start& start)
    {
        const std::lock_guard lock(mutex_);
        --inFlight_;
        return !start.Company && starts_ == start.StartsBefore + 1;
    }

private:
    std::mutex mutex_;
    int inFlight_ = 0;
    long starts_ = 0;
};

}  // namespace

std::vector<BatchFile> PlanBatch(const QStringList& inputs, const QString& dir, const PictureKind* format)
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
            file.Refusal = QStringLiteral("%1 is an INPUT of this run; not written").arg(QuotedName(file.Result));
        else if (earlier != resultPlaces.end())
            file.Refusal =
                QStringLiteral("%1 is the result of %2; not written")
                    .arg(QuotedName(file.Result),
                         QuotedName(files[static_cast<std::size_t>(earlier - resultPlaces.begin())].Input));
        resultPlaces.push_back(place);
        files.push_back(file);
    }
    return files;
}

int RunBatch(const Request& request)
{
    const QString& dir = *request.OutputDir;
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isDir()) {
        PrintToStandardError(QStringLiteral("bmplab-cli: Cannot create folder %1").arg(QuotedName(dir)));
        return 1;
    }
    std::vector<BatchFile> files = PlanBatch(request.Inputs, dir, request.Format);

    // N files at a time, each operation on its share of the threads: one
    // thread each when N is the default, the process's thread count.
    const int count = static_cast<int>(files.size());
    const int threads = imaging::ThreadCount();
    const int workers = std::min(request.Jobs.value_or(threads), count);
    const int threadsPerFile = std::max(1, threads / workers);
    std::atomic<int> next = 0;
    FilesInFlight inFlight;
    int failed = 0;
    {
        BatchReport report(count, !request.Quiet && count > 1 && isatty(STDERR_FILENO));
        imaging::RunOnThreads(workers, [&] {
            imaging::SetThreadLimitForThisThread(threadsPerFile);
            for (int i = next++; i < count; i = next++) {
                BatchFile& file = files[static_cast<std::size_t>(i)];
                const FilesInFlight::Start start = inFlight.Begin();
                const FileRun run = Process(file, request);
                const bool alone = inFlight.EndAlone(start);
                file.TryAlone = run.ShortOfMemory && !alone;
                if (!file.TryAlone)
                    report.Done(ErrorLine(file, run));
            }
        });
        // Memory that other files held may be enough for one file alone.
        imaging::SetThreadLimitForThisThread(threads);
        for (const BatchFile& file : files)
            if (file.TryAlone)
                report.Done(ErrorLine(file, Process(file, request)));
        failed = report.Failed();
    }
    if (failed > 0)
        PrintToStandardError(QStringLiteral("bmplab-cli: %1 of %2 files failed").arg(failed).arg(count));
    return failed > 0 ? 1 : 0;
}
