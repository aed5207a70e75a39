#include "imaging/Threads.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <new>
#include <vector>

namespace imaging {

namespace {

// The cores in the process's CPU affinity; the machine's count when the
// affinity cannot be read (more processors than a cpu_set_t holds).
int AffinityCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
    return static_cast<int>(std::thread::hardware_concurrency());
}

int ProcessThreadCount()
{
    static const int count = ThreadCountFrom(std::getenv("BMPLAB_THREADS"), AffinityCores());
    return count;
}

// 0: no limit set on this thread.
thread_local int threadLimit = 0;

std::thread StartStandardThread(std::function<void()> work)
{
    return std::thread(std::move(work));
}

std::atomic<ThreadStarter> startThread{StartStandardThread};

}  // namespace

int ThreadCountFrom(const char* setting, int cores)
{
    if (setting != nullptr && *setting >= '0' && *setting <= '9') {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(setting, &end, 10);
        if (*end == '\0' && errno == 0 && value >= 1 && value <= INT_MAX)
            return static_cast<int>(value);
    }
    return std::max(cores, 1);
}

int ThreadCount()
{
    const int count = ProcessThreadCount();
    return threadLimit > 0 ? std::min(count, threadLimit) : count;
}

void SetThreadLimitForThisThread(int count)
{
    threadLimit = std::max(count, 1);
}

std::thread StartThread(std::function<void()> work)
{
    return startThread.load()(std::move(work));
}

void LowerThisThreadsPriority()
{
    // The nice value is the thread's own, and threads started later inherit it.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
}

void RunThisThreadInIdleTimeOnly()
{
    // The policy, too, is the thread's own and inherited.
    const sched_param parameters{};
    if (sched_setscheduler(0, SCHED_IDLE, &parameters) != 0)
        LowerThisThreadsPriority();
}

ThreadStarter ReplaceThreadStarter(ThreadStarter starter)
{
    return startThread.exchange(starter);
}

void RunOnThreads(int count, const std::function<void()>& work)
{
    std::vector<std::thread> started;
    try {
        started.reserve(static_cast<std::size_t>(std::max(count, 1) - 1));
    } catch (const std::bad_alloc&) {
        count = 1;  // no room to keep track of threads: this one alone
    }
    std::mutex mutex;
    std::exception_ptr firstFailure;
    const auto run = [&] {
        try {
            work();
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex);
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
    };

    const ThreadStarter start = startThread.load();
    for (int i = 1; i < count; ++i) {
        try {
            std::thread thread = start(run);
            if (thread.joinable())
                started.push_back(std::move(thread));
        } catch (...) {
            // One thread fewer.
        }
    }
    run();
    for (std::thread& thread : started)
        thread.join();
    if (firstFailure)
        std::rethrow_exception(firstFailure);
}

}  // namespace imaging
