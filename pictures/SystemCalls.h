#pragma once

#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>

// Whether the build has the address checker (GCC says so by a macro, clang
// by a feature test); pixel memory then comes from its heap, exactly sized.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool AddressChecked = true;
#else
inline constexpr bool AddressChecked = false;
#endif
#else
inline constexpr bool AddressChecked = false;
#endif

// The system calls through which picture memory is had and picture files are
// written. They are reached through this table so that a test can make one
// of them fail on demand (a write that comes up short, memory that cannot be
// had) without a full disk or a real memory limit.
struct SystemCalls {
    // Anonymous memory of the given size, or nullptr when it cannot be had.
    void* (*MapMemory)(std::size_t bytes);
    void (*UnmapMemory)(void* memory, std::size_t bytes);
    // Backs every page of memory now, as a write to each would: 0, or -1 with
    // errno set (EINVAL where the system cannot do it in one call).
    int (*PopulateMemory)(void* memory, std::size_t bytes);
    // The memory the system reports available for new allocations, in
    // bytes, or -1 when it does not say.
    std::int64_t (*AvailableMemory)();
    // An unnamed file in folder (O_TMPFILE), or -1 with errno set.
    int (*OpenUnnamedFile)(const char* folder, mode_t mode);
    ssize_t (*WriteVector)(int fd, const iovec* vectors, int count);
};

// The table in use; the real calls unless a test has replaced some.
SystemCalls& System();
