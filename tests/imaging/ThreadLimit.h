#pragma once

#include "imaging/Threads.h"

#include <thread>

// Runs body on a thread of its own whose operations use at most count
// threads, so that the limit reaches no other test.
template <typename Body>
void WithThreadLimit(int count, Body body)
{
    std::thread([&] {
        imaging::SetThreadLimitForThisThread(count);
        body();
    }).join();
}
