#include "pictures/AtomicFile.h"

#include "pictures/EndingSignals.h"
#include "pictures/SystemCalls.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

// The names of the temporary files being written, which a signal that ends
// the process removes first. Any number of writes may be in flight (a
// batch writes several files at once); beyond PendingSlots, a write waits
// for another to end. The handler reads the names without a lock: a slot's
// name is written only while the slot is marked free of one.
constexpr int PendingSlots = 64;
std::atomic<bool> slotNamed[PendingSlots];
char slotName[PendingSlots][PATH_MAX + 1];

void RemovePendingAndDie(int signal)
{
    for (int i = 0; i < PendingSlots; ++i)
        if (slotNamed[i].load())
            unlink(slotName[i]);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

// Which slots are taken, and the handler: installed (over each ending
// signal's default action, never over one the process chose itself) while
// any write is pending, the previous actions back once none is.
class PendingFiles {
public:
    int Claim()
    {
        std::unique_lock lock(mutex_);
        int slot;
        taken_.wait(lock, [&] {
            for (slot = 0; slot < PendingSlots; ++slot)
                if (!used_[slot])
                    return true;
            return false;
        });
        used_[slot] = true;
        if (pending_++ == 0) {
            struct sigaction action {};
            action.sa_handler = RemovePendingAndDie;
            sigemptyset(&action.sa_mask);
            for (std::size_t i = 0; i < std::size(EndingSignals); ++i) {
                sigaction(EndingSignals[i], nullptr, &previous_[i]);
                if (previous_[i].sa_handler == SIG_DFL)
                    sigaction(EndingSignals[i], &action, nullptr);
            }
        }
        return slot;
    }

    void Release(int slot)
    {
        {
            std::lock_guard lock(mutex_);
            used_[slot] = false;
            if (--pending_ == 0)
                for (std::size_t i = 0; i < std::size(EndingSignals); ++i)
                    if (previous_[i].sa_handler == SIG_DFL)
                        sigaction(EndingSignals[i], &previous_[i], nullptr);
        }
        taken_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable taken_;
    bool used_[PendingSlots] = {};
    int pending_ = 0;
    struct sigaction previous_[std::size(EndingSignals)] {};
};

PendingFiles& Pending()
{
    static PendingFiles* files = new PendingFiles;  // lives to the end of the process
    return *files;
}

// While alive, holds a slot for the name of a temporary file, which a
// signal that ends the process removes once Name has set it.
class PendingName {
public:
    PendingName() : slot_(Pending().Claim()) {}
    PendingName(const PendingName&) = delete;
    PendingName& operator=(const PendingName&) = delete;
    ~PendingName()
    {
        slotNamed[slot_].store(false);
        Pending().Release(slot_);
    }

    // Sets the name of the file that would be left behind; it is short (see
    // TemporaryName).
    const char* Name(const std::string& name)
    {
        slotNamed[slot_].store(false);
        std::snprintf(slotName[slot_], sizeof slotName[slot_], "%s", name.c_str());
        slotNamed[slot_].store(true);
        return slotName[slot_];
    }

private:
    int slot_;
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
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    PendingName pending;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const SignalsHeld held;
        const char* name = pending.Name(TemporaryName(folder, attempt));
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (rename(name, target.c_str()) == 0)
            return true;
        unlink(name);
        return false;
    }
    return false;
} catch (const std::bad_alloc&) {
    return false;
}

bool ReplaceThroughUnnamedFile(int fd, const std::string& folder, const std::string& target, mode_t mode,
                               bool keepMode, WriteContents write, const void* context)
{
    const bool written = write(fd, context) && (!keepMode || fchmod(fd, mode) == 0) && fdatasync(fd) == 0
                         && LinkInPlace(fd, folder, target);
    return close(fd) == 0 && written;
}

// Where the file system has no unnamed files: the file is written under a
// temporary name, removed on any failure and by a signal that ends the
// process meanwhile.
bool ReplaceThroughNamedFile(const std::string& folder, const std::string& target, mode_t mode, bool keepMode,
                             WriteContents write, const void* context)
{
    PendingName pending;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const char* name;
        int fd;
        {
            const SignalsHeld held;
            name = pending.Name(TemporaryName(folder, attempt));
            fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        }
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        bool written = write(fd, context) && (!keepMode || fchmod(fd, mode) == 0);
        written = SyncAndClose(fd) && written;
        const SignalsHeld held;
        if (written && rename(name, target.c_str()) == 0)
            return true;
        unlink(name);
        return false;
    }
    return false;
}

// Writes into a device or a FIFO, as it is. Opening a FIFO waits for a
// reader unless told not to; the writes then wait on the reader as usual.
bool WriteInto(const std::string& path, FifoWithoutReader fifo, WriteContents write, const void* context)
{
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (fifo == FifoWithoutReader::Refuse ? O_NONBLOCK : 0);
    const int fd = open(path.c_str(), flags);
    if (fd < 0)
        return false;
    const int status = fcntl(fd, F_GETFL);
    bool written = status >= 0 && fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
    written = written && write(fd, context);
    return close(fd) == 0 && written;
}

bool WriteFile(const std::string& path, FifoWithoutReader fifo, WriteContents write, const void* context)
{
    struct stat status {};
    const bool exists = stat(path.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode))
        return false;
    if (exists && !S_ISREG(status.st_mode))
        return WriteInto(path, fifo, write, context);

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
    if (fd >= 0)
        return ReplaceThroughUnnamedFile(fd, folder, target, mode, exists, write, context);
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return false;
    return ReplaceThroughNamedFile(folder, target, mode, exists, write, context);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, FifoWithoutReader fifo, WriteContents write, const void* context)
try {
    return WriteFile(path, fifo, write, context);
} catch (const std::bad_alloc&) {
    return false;
}
