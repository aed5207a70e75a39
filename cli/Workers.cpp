/*
 * Runs one piece of work on several threads at once, the caller included, and uses fewer threads
 * when one cannot be started.
 */
#include "cli/Workers.h"

#include <exception>
#include <new>
#include <vector>

std::optional<std::thread> StartThread(std::function<void()> work)
{
    try {
        return std::thread(std::move(work));
    } catch (const std::exception&) {  // std::system_error, or no memory for the thread's state
        return std::nullopt;
    }
}

void RunOnThreads(int count, const std::function<void()>& work, const ThreadStarter& start)
{
    std::vector<std::thread> started;
    try {
        // Without room to keep the threads, only the calling thread runs the work.
        started.reserve(static_cast<std::size_t>(count > 1 ? count - 1 : 0));
    } catch (const std::bad_alloc&) {
        count = 1;
    }
    for (int i = 1; i < count; ++i)
        if (std::optional<std::thread> thread = start(work))
            started.push_back(std::move(*thread));
    work();
    for (std::thread& thread : started)
        thread.join();
}
