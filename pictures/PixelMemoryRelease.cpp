#include "pictures/PixelMemoryRelease.h"

#include "imaging/Threads.h"
#include "pictures/SystemCalls.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Below this a block goes back at once: it costs the caller a few
// milliseconds at most.
constexpr std::size_t GivenBackInBackgroundFrom = std::size_t{32} << 20;

// The background gives a block back in slices of this size: while the
// system takes one back, no other thread of the process can map memory (nor
// start a thread), and the window's thread should not wait long for that.
constexpr std::size_t Slice = std::size_t{16} << 20;

// The bytes handed to the background and not back yet. Lives to the end of
// the process, which ends the threads giving blocks back wherever they are.
struct Pending {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::size_t Bytes = 0;

    void Add(std::size_t bytes)
    {
        const std::lock_guard lock(Mutex);
        Bytes += bytes;
    }
    void Remove(std::size_t bytes)
    {
        {
            const std::lock_guard lock(Mutex);
            Bytes -= bytes;
        }
        Changed.notify_all();
    }
};

Pending& ThePending()
{
    static Pending* pending = new Pending;
    return *pending;
}

// On a thread of its own, which ends once the block is back; false when no
// thread could be started.
bool GaveBackInBackground(std::uint8_t* data, std::size_t size)
{
    Pending& pending = ThePending();
    pending.Add(size);
    try {
        std::thread thread = imaging::StartThread([data, size, &pending] {
            // Giving memory back is never what a user waits on.
            imaging::LowerThisThreadsPriority();
            for (std::size_t at = 0; at < size; at += Slice)
                System().UnmapMemory(data + at, std::min(Slice, size - at));
            pending.Remove(size);
        });
        if (thread.joinable()) {
            thread.detach();
            return true;
        }
    } catch (...) {
        // No thread: given back here.
    }
    pending.Remove(size);
    return false;
}

}  // namespace

void GiveBackPixelMemory(std::uint8_t* data, std::size_t size)
{
    if (size >= GivenBackInBackgroundFrom && GaveBackInBackground(data, size))
        return;
    System().UnmapMemory(data, size);
}

std::size_t PixelMemoryBeingGivenBack()
{
    Pending& pending = ThePending();
    const std::lock_guard lock(pending.Mutex);
    return pending.Bytes;
}

void WaitUntilPixelMemoryIsGivenBack()
{
    Pending& pending = ThePending();
    std::unique_lock lock(pending.Mutex);
    pending.Changed.wait(lock, [&] { return pending.Bytes == 0; });
}
