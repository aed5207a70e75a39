#include "cli/Batch.h"

#include "cli/Progress.h"
#include "cli/QuotedName.h"
#include "cli/RunFile.h"
#include "imaging/Threads.h"
#include "pictures/FileNames.h"
#include "pictures/StandardError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

namespace {

// Where a file is: the canonical path (for a file that does not exist yet,
// its folder's canonical path and its name), and, for a file that exists,
// its device and inode, so that links to it are the same place.
struct Place {
    std::string Path;
    dev_t Device = 0;
    ino_t Inode = 0;
    bool Exists = false;

    explicit Place(const std::string& fileName)
    {
        namespace fs = std::filesystem;
        std::error_code failed;
        const fs::path absolute = fs::absolute(fs::path(fileName), failed);
        const std::unique_ptr<char, decltype(&std::free)> folder(realpath(absolute.parent_path().c_str(), nullptr),
                                                                  std::free);
        Path = folder ? std::string(folder.get()) + "/" + LastPartOf(fileName) : absolute.lexically_normal().string();
        struct stat status;
        if (::stat(fileName.c_str(), &status) == 0) {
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
// name in the folder dir: "DIR/name", with no second '/' after a DIR that
// ends in one.
std::string InFolder(std::string dir, const std::string& name)
{
    if (dir.size() > 1 && dir.ends_with('/'))
        dir.pop_back();
    return dir.ends_with('/') ? dir + name : dir + "/" + name;
}

std::string ResultName(const std::string& input, const std::string& dir, const PictureKind* format,
                       const PictureKind*& kind)
{
    const std::string name = LastPartOf(input);
    const PictureKind* ownKind = ExtensionOf(input).empty() ? nullptr : WritableKindOfName(name);
    if (!format && ownKind) {
        kind = ownKind;
        return InFolder(dir, name);
    }
    kind = format ? format : &BitmapKind();
    return InFolder(dir, StemOf(input) + "." + kind->Extension);
}

// Whether name is there and no regular file (a FIFO, a device, a folder).
bool IsThereAndNotRegular(const std::string& name)
{
    struct stat status;
    return ::stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

// One file of the batch: its error line, or nothing when it succeeded. A
// batch never waits on a result that is no regular file, nor writes into it.
FileRun Process(const BatchFile& file, const Request& request)
{
    if (!file.Refusal.empty())
        return {file.Refusal};
    if (IsThereAndNotRegular(file.Result))
        return {QuotedName(file.Result) + " is not a regular file; not written"};
    return RunFile(request.Steps, file.Input, *file.Kind,
                   request.Quality.value_or(file.Kind->DefaultQuality), file.Result);
}

std::string ErrorLine(const BatchFile& file, const FileRun& run)
{
    if (run.Failure.empty())
        return {};
    return "bmplab-cli: " + QuotedName(file.Input) + ": " + run.Failure;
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

std::vector<BatchFile> PlanBatch(const std::vector<std::string>& inputs, const std::string& dir,
                                 const PictureKind* format)
{
    std::vector<Place> inputPlaces;
    for (const std::string& input : inputs)
        inputPlaces.emplace_back(input);

    std::vector<BatchFile> files;
    std::vector<Place> resultPlaces;
    for (const std::string& input : inputs) {
        BatchFile file{input, {}, {}, {}};
        file.Result = ResultName(input, dir, format, file.Kind);
        const Place place(file.Result);
        const auto onInput = std::find(inputPlaces.begin(), inputPlaces.end(), place);
        const auto earlier = std::find(resultPlaces.begin(), resultPlaces.end(), place);
        if (onInput != inputPlaces.end())
            file.Refusal = QuotedName(file.Result) + " is an INPUT of this run; not written";
        else if (earlier != resultPlaces.end())
            file.Refusal = QuotedName(file.Result) + " is the result of " +
                           QuotedName(files[static_cast<std::size_t>(earlier - resultPlaces.begin())].Input) +
                           "; not written";
        resultPlaces.push_back(place);
        files.push_back(file);
    }
    return files;
}

int RunBatch(const Request& request)
{
    const std::string& dir = *request.OutputDir;
    std::error_code notMade;
    std::filesystem::create_directories(dir, notMade);
    if (notMade || !std::filesystem::is_directory(dir, notMade)) {
        PrintToStandardError("bmplab-cli: Cannot create folder " + QuotedName(dir));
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
        PrintToStandardError("bmplab-cli: " + std::to_string(failed) + " of " + std::to_string(count) + " files failed");
    return failed > 0 ? 1 : 0;
}
