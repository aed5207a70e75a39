#pragma once

#include <functional>
#include <optional>
#include <thread>

// Starts a thread running work; nothing when the system will not start one.
using ThreadStarter = std::function<std::optional<std::thread>(std::function<void()> work)>;
std::optional<std::thread> StartThread(std::function<void()> work);

// Runs work on count threads at once, the calling thread being one of them,
// and returns when every one has returned. A thread that cannot be started
// means fewer threads (at the least the calling one), never an error.
void RunOnThreads(int count, const std::function<void()>& work, const ThreadStarter& start = StartThread);
