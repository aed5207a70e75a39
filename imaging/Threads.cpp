#include "imaging/Threads.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <thread>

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

}  // namespace imaging
