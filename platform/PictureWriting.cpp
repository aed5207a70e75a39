// The one writer of picture files: a 24-bit bitmap straight from the rows,
// JPEG and PNG through Qt's writers; every write checked, regular files
// replaced atomically, devices and FIFOs written into.
#include "platform/BitmapFile.h"
#include "platform/EndingSignals.h"
#include "platform/Exception.h"
#include "platform/FilledRows.h"
#include "platform/PictureFile.h"
#include "platform/SystemCalls.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// Writes every byte of vectors (which it may change), going on after a short
// write; false when a write fails. Then asks the disk to start on them.
bool WriteAll(int fd, std::vector<iovec>& vectors)
{
    // At most a megabyte per call: for a call of 2 MB or more the
    // kernel may hold the file's data in 2 MB pages, and finding those took
    // it up to a second after other programs had freed much memory, against
    // 20 ms for the same 70 MB written a megabyte at a time.
    constexpr std::size_t BytesPerCall = std::size_t{1} << 20;
    iovec call[IOV_MAX];
    std::size_t first = 0;
    while (first < vectors.size()) {
        int count = 0;
        for (std::size_t bytes = 0; count < IOV_MAX && first + count < vectors.size() && bytes < BytesPerCall; ++count) {
            call[count] = vectors[first + count];
            call[count].iov_len = std::min(call[count].iov_len, BytesPerCall - bytes);
            bytes += call[count].iov_len;
        }
        ssize_t written = System().WriteVector(fd, call, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        while (first < vectors.size() && static_cast<std::size_t>(written) >= vectors[first].iov_len) {
            written -= static_cast<ssize_t>(vectors[first].iov_len);
            ++first;
        }
        if (written > 0) {
            vectors[first].iov_base = static_cast<char*>(vectors[first].iov_base) + written;
            vectors[first].iov_len -= static_cast<std::size_t>(written);
        }
    }
    // The disk starts on what is written while the rest is: the sync at the
    // end then waits for less. Only a hint; pipes and devices refuse it.
    sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return true;
}

QImage ImageOver(const imaging::ConstPixelRows& rows)
{
    return QImage(static_cast<const uchar*>(rows.Row0), rows.Width, rows.Height, rows.Stride, QImage::Format_BGR888);
}

// The whole file of a kind Qt writes, in memory.
QByteArray EncodedWithQt(const imaging::ConstPixelRows& rows, const PictureKind& kind, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, kind.QtFormat);
    if (&kind == &JpegKind())
        writer.setQuality(quality);
    if (!writer.write(ImageOver(rows)))
        return {};
    return bytes;
}

// Writes the file's bytes to fd; false when any write fails, or when the
// memory for the list of rows or the encoded file cannot be had, so that the
// caller drops the file as after any other failure. A bitmap's rows go out in
// the order the file stores them, each part once filled says it is final; the
// other kinds are encoded once every row is.
bool WriteFileBytes(int fd, const imaging::ConstPixelRows& rows, const PictureKind& kind, int quality,
                    const FilledRows* filled)
try {
    if (&kind == &BitmapKind()) {
        QByteArray headers = Bitmap24Headers(rows.Width, rows.Height);
        std::vector<iovec> part{{headers.data(), static_cast<std::size_t>(headers.size())}};
        if (!WriteAll(fd, part))
            return false;
        const std::vector<iovec> fileRows = RowsInFileOrder(rows, false);
        // A part of about 4 MB at a time, each once its rows are final.
        const std::ptrdiff_t rowBytes = std::max<std::ptrdiff_t>(RowBytes(rows.Width), 1);
        const auto partRows = static_cast<int>(std::max<std::ptrdiff_t>((std::ptrdiff_t{4} << 20) / rowBytes, 1));
        for (int done = 0; done < rows.Height; done += partRows) {
            // File rows done to end - 1 are the picture's rows counted from
            // the bottom.
            const int end = std::min(rows.Height, done + partRows);
            if (filled && !filled->WaitFor(rows.Height - end, rows.Height - done))
                return false;
            part.assign(fileRows.begin() + done, fileRows.begin() + end);
            if (!WriteAll(fd, part))
                return false;
        }
        return true;
    }
    if (filled && !filled->WaitFor(0, rows.Height))
        return false;
    QByteArray bytes = EncodedWithQt(rows, kind, quality);
    if (bytes.isEmpty())
        return false;
    std::vector<iovec> vectors{{bytes.data(), static_cast<std::size_t>(bytes.size())}};
    return WriteAll(fd, vectors);
} catch (const std::bad_alloc&) {
    return false;
}

// The temporary file of a write in progress that has a name, removed when a
// signal ends the process before the file took the target's place.
char pendingName[PATH_MAX + 1];
std::atomic<bool> namePending{false};

void RemovePendingAndDie(int signal)
{
    if (namePending.load())
        unlink(pendingName);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

// While alive, a signal that would end the process first removes the
// pending temporary file; signals the process ignores stay ignored.
class PendingFileGuard {
public:
    explicit PendingFileGuard(const std::string& name)
    {
        std::snprintf(pendingName, sizeof pendingName, "%s", name.c_str());
        namePending.store(true);
        struct sigaction action {};
        action.sa_handler = RemovePendingAndDie;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
            sigaction(EndingSignals[i], nullptr, &previous_[i]);
            if (previous_[i].sa_handler == SIG_DFL)
                sigaction(EndingSignals[i], &action, nullptr);
        }
    }
    PendingFileGuard(const PendingFileGuard&) = delete;
    PendingFileGuard& operator=(const PendingFileGuard&) = delete;
    ~PendingFileGuard()
    {
        for (std::size_t i = 0; i < std::size(EndingSignals); ++i)
            if (previous_[i].sa_handler == SIG_DFL)
                sigaction(EndingSignals[i], &previous_[i], nullptr);
        namePending.store(false);
    }

private:
    struct sigaction previous_[std::size(EndingSignals)] {};
};

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A short name for a temporary file in folder, so that it fits wherever
// the target's own name does.
std::string TemporaryName(const std::string& folder, int attempt)
{
    static std::atomic<unsigned> counter{0};
    char name[64];
    std::snprintf(name, sizeof name, "/.bmplab-%d-%u-%d.tmp", static_cast<int>(getpid()), counter++, attempt);
    return folder + name;
}

bool SyncAndClose(int fd)
{
    const bool synced = fdatasync(fd) == 0;
    return close(fd) == 0 && synced;
}

// Gives an unnamed temporary file a name in folder, then puts it in the
// target's place; false when that fails, memory for the names included.
bool LinkInPlace(int fd, const std::string& folder, const std::string& target)
try {
    const SignalsHeld held;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName(folder, attempt);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (rename(name.c_str(), target.c_str()) == 0)
            return true;
        unlink(name.c_str());
        return false;
    }
    return false;
} catch (const std::bad_alloc&) {
    return false;
}

// The file is written under a temporary name, removed on any failure and
// by a signal that ends the process meanwhile.
bool WriteThroughNamedFile(const imaging::ConstPixelRows& rows, const PictureKind& kind, int quality,
                           const FilledRows* filled, const std::string& folder, const std::string& target, mode_t mode, bool keepMode)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName(folder, attempt);
        std::optional<PendingFileGuard> guard;
        int fd;
        {
            const SignalsHeld held;
            fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0)
                guard.emplace(name);
        }
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        bool written = WriteFileBytes(fd, rows, kind, quality, filled) && (!keepMode || fchmod(fd, mode) == 0);
        written = SyncAndClose(fd) && written;
        const SignalsHeld held;
        if (written && rename(name.c_str(), target.c_str()) == 0)
            return true;
        unlink(name.c_str());
        return false;
    }
    return false;
}

// Writes into a device or a FIFO, as it is.
bool WriteInto(const std::string& path, const imaging::ConstPixelRows& rows, const PictureKind& kind, int quality,
               const FilledRows* filled)
{
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = WriteFileBytes(fd, rows, kind, quality, filled);
    return close(fd) == 0 && written;
}

bool WriteFile(const std::string& path, const imaging::ConstPixelRows& rows, const PictureKind& kind, int quality,
               const FilledRows* filled)
{
    struct stat status {};
    const bool exists = stat(path.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode))
        return false;
    if (exists && !S_ISREG(status.st_mode))
        return WriteInto(path, rows, kind, quality, filled);

    // A symbolic link stays; the file it leads to is replaced.
    std::string target = path;
    if (exists) {
        char* resolved = realpath(path.c_str(), nullptr);
        if (!resolved)
            return false;
        target = resolved;
        std::free(resolved);
    }
    const std::string folder = FolderOf(target);
    // An existing file keeps its permissions; a new one has those the
    // process gives new files.
    const mode_t mode = exists ? (status.st_mode & 07777) : 0666;

    const int fd = System().OpenUnnamedFile(folder.c_str(), mode);
    if (fd < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return false;
        return WriteThroughNamedFile(rows, kind, quality, filled, folder, target, mode, exists);
    }
    bool written = WriteFileBytes(fd, rows, kind, quality, filled) && (!exists || fchmod(fd, mode) == 0)
                   && fdatasync(fd) == 0 && LinkInPlace(fd, folder, target);
    return close(fd) == 0 && written;
}

}  // namespace

void WritePictureFile(const imaging::ConstPixelRows& rows, const PictureKind& kind, const QString& fileName, int quality,
                      const FilledRows* filled)
{
    if (fileName.isEmpty() || !kind.Writable
        || !WriteFile(QFile::encodeName(fileName).toStdString(), rows, kind, quality, filled))
        throw CannotCreateFile(fileName);
}

void WritePicture(const imaging::ConstPixelRows& rows, const PictureKind& kind, int fd, const QString& name, int quality,
                  const FilledRows* filled)
{
    if (!kind.Writable || !WriteFileBytes(fd, rows, kind, quality, filled))
        throw CannotCreateFile(name);
}
