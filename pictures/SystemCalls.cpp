/*
 * Supplies the real calls behind the replaceable table: memory from mmap (or from the heap under
 * the address checker), page population, available memory read from /proc/meminfo, unnamed files
 * and vector writes. System() builds the table once, as a function-local static, and returns a
 * reference that tests may change.
 */
#include "pictures/SystemCalls.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Under the address checker pixel memory comes from its heap, which knows
// where each block ends.
void* MapAnonymous(std::size_t bytes)
{
    if (AddressChecked)
        return std::malloc(bytes);
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED rather than null, so it becomes the nullptr the table
    // promises.
    return memory == MAP_FAILED ? nullptr : memory;
}

void Unmap(void* memory, std::size_t bytes)
{
    if (AddressChecked)
        std::free(memory);
    else
        munmap(memory, bytes);
}

int Populate(void* memory, std::size_t bytes)
{
    return madvise(memory, bytes, MADV_POPULATE_WRITE);
}

// MemAvailable of /proc/meminfo: what can be had without swapping.
std::int64_t MemAvailable()
{
    FILE* meminfo = std::fopen("/proc/meminfo", "r");
    if (!meminfo)
        return -1;
    std::int64_t available = -1;
    char line[256];
    while (std::fgets(line, sizeof line, meminfo)) {
        long long kilobytes = 0;
        // Only the MemAvailable line matches, and its kB figure is scaled to bytes; without that
        // line the result stays -1.
        if (std::sscanf(line, "MemAvailable: %lld kB", &kilobytes) == 1) {
            available = kilobytes * 1024;
            break;
        }
    }
    std::fclose(meminfo);
    return available;
}

int OpenUnnamed(const char* folder, mode_t mode)
{
    return open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

ssize_t WriteVectorOnce(int fd, const iovec* vectors, int count)
{
    return writev(fd, vectors, count);
}

}  // namespace

SystemCalls& System()
{
    static SystemCalls calls{MapAnonymous, Unmap, Populate, MemAvailable, OpenUnnamed, WriteVectorOnce};
    return calls;
}
