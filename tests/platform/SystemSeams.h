#pragma once

#include "pictures/SystemCalls.h"

#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

// Replaces system calls for one test and puts the real ones back after it.
class ReplacedSystemCalls {
public:
    ReplacedSystemCalls() : saved_(System()) {}
    ReplacedSystemCalls(const ReplacedSystemCalls&) = delete;
    ReplacedSystemCalls& operator=(const ReplacedSystemCalls&) = delete;
    ~ReplacedSystemCalls() { System() = saved_; }

private:
    SystemCalls saved_;
};

// A file system without unnamed temporary files: the writer names its
// temporary file.
inline void WithoutUnnamedFiles()
{
    System().OpenUnnamedFile = [](const char*, mode_t) {
        errno = EOPNOTSUPP;
        return -1;
    };
}

// Writes that fail (with errno set to Error) once FailAt bytes have been
// written, and come up short by at most ShortBy bytes before that: a full
// disk, a file system that takes part of each write.
struct WriteFault {
    static inline std::int64_t FailAt = -1;  // never, when negative
    static inline std::size_t ShortBy = 0;
    static inline int Error = ENOSPC;
    static inline std::int64_t Written = 0;
    static inline std::size_t LargestCall = 0;  // bytes asked for in one call

    static void Install(std::int64_t failAt, std::size_t shortBy = 0, int error = ENOSPC)
    {
        FailAt = failAt;
        ShortBy = shortBy;
        Error = error;
        Written = 0;
        LargestCall = 0;
        System().WriteVector = Write;
    }

    static ssize_t Write(int fd, const iovec* vectors, int count)
    {
        std::size_t wanted = 0;
        for (int i = 0; i < count; ++i)
            wanted += vectors[i].iov_len;
        LargestCall = std::max(LargestCall, wanted);
        if (FailAt >= 0 && Written >= FailAt) {
            errno = Error;
            return -1;
        }
        if (FailAt >= 0 && Written + static_cast<std::int64_t>(wanted) > FailAt)
            wanted = static_cast<std::size_t>(FailAt - Written);
        if (ShortBy > 0 && wanted > ShortBy)
            wanted -= ShortBy;
        // Only the first wanted bytes go out.
        iovec part[1024];
        int parts = 0;
        for (std::size_t left = wanted; parts < count && left > 0; ++parts) {
            part[parts] = vectors[parts];
            if (part[parts].iov_len > left)
                part[parts].iov_len = left;
            left -= part[parts].iov_len;
        }
        const ssize_t done = writev(fd, part, parts);
        if (done > 0)
            Written += done;
        return done;
    }
};
