/*
 * Reads bytes for decoders in three ways: from a file descriptor at a tracked offset with pread,
 * from a span in memory at a tracked offset, and a whole stream into a growing vector. Each
 * descriptor read retries when a signal interrupts it and turns any other failure into
 * CodecFailure{ReadFailed}.
 */
#include "pictures/ByteSources.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

std::size_t FileByteSource::Read(std::uint8_t* to, std::size_t size)
{
    for (;;) {
        const ssize_t got = pread(fd_, to, size, offset_);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw pictures::CodecFailure{pictures::CodecFailure::ReadFailed};
        offset_ += got;
        return static_cast<std::size_t>(got);
    }
}

std::size_t MemoryByteSource::Read(std::uint8_t* to, std::size_t size)
{
    const std::size_t count = std::min(size, bytes_.size() - offset_);
    if (count > 0)
        std::memcpy(to, bytes_.data() + offset_, count);
    offset_ += count;
    return count;
}

bool ReadStreamUpTo(int fd, std::vector<std::uint8_t>& bytes, std::int64_t size)
{
    auto done = static_cast<std::int64_t>(bytes.size());
    while (done < size) {
        // The buffer at least doubles, starting at 64 KiB and never going past size: for a size of
        // 1 MiB it grows to 65536, then 131072, then 262144, and so on.
        bytes.resize(static_cast<std::size_t>(std::min(std::max<std::int64_t>(2 * done, 64 * 1024), size)));
        const ssize_t got = read(fd, bytes.data() + done, bytes.size() - static_cast<std::size_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            bytes.resize(static_cast<std::size_t>(done));
            throw pictures::CodecFailure{pictures::CodecFailure::ReadFailed};
        }
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(static_cast<std::size_t>(done));
    return done < size;
}
