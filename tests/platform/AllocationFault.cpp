// The test program's own operator new and delete, on malloc and free, with a
// count of allocations that may still succeed on this thread.
#include "tests/platform/AllocationFault.h"

#include <cstdlib>
#include <new>

namespace {

thread_local long allowedAllocations = -1;  // no limit, when negative
thread_local bool allocationFailed = false;

void* Allocate(std::size_t size)
{
    if (allowedAllocations == 0) {
        allocationFailed = true;
        throw std::bad_alloc();
    }
    if (allowedAllocations > 0)
        --allowedAllocations;
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

}  // namespace

AllocationFault::AllocationFault(long allowed)
{
    allocationFailed = false;
    allowedAllocations = allowed;
}

AllocationFault::~AllocationFault()
{
    allowedAllocations = -1;
}

bool AllocationFault::Failed() const
{
    return allocationFailed;
}

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
