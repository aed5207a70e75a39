#include "pictures/DescriptorWriting.h"

#include "pictures/SystemCalls.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <climits>

bool WriteAll(int fd, std::vector<iovec>& vectors)
{
    // At most a megabyte per call: for a call of 2 MB or more the
    // kernel may hold the file's data in 2 MB pages, and finding those can
    // take it far longer than the write itself after other programs have
    // freed much memory.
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

bool DescriptorSink::Write(const std::uint8_t* bytes, std::size_t size)
{
    // iovec has one type for reads and writes, so its base is not const.
    std::vector<iovec> vectors{{const_cast<std::uint8_t*>(bytes), size}};
    return WriteAll(fd_, vectors);
}
