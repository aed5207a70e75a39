#pragma once

// Memory that runs short at a chosen point: while one of these lives, the
// allocations of this thread through operator new succeed allowed times and
// then fail with std::bad_alloc. Other threads are never touched.
class AllocationFault {
public:
    explicit AllocationFault(long allowed);
    AllocationFault(const AllocationFault&) = delete;
    AllocationFault& operator=(const AllocationFault&) = delete;
    ~AllocationFault();

    // Whether an allocation has failed.
    bool Failed() const;
};
