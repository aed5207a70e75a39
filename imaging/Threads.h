#pragma once

#include <functional>
#include <thread>

namespace imaging {

// The number of threads an operation called from this thread may use, at
// least 1: the process's thread count (see ThreadCountFrom), lowered to this
// thread's limit when one is set.
int ThreadCount();

// Operations called from this thread use at most count threads from now on
// (1: this thread only). A count below 1 counts as 1.
void SetThreadLimitForThisThread(int count);

// The process's thread count from the text of BMPLAB_THREADS (null when it is
// not set) and the number of cores the process may run on: the setting when
// it is a whole decimal number from 1 up, otherwise the cores (at least 1).
int ThreadCountFrom(const char* setting, int cores);

// Starts a thread running work, through the starter in place (see
// ReplaceThreadStarter); throws when it cannot be started.
std::thread StartThread(std::function<void()> work);

// Lowers the priority of the calling thread, and of the threads it starts
// from now on, below the window's: for work a user does not wait on, which
// then never holds up what they do. Where the system refuses, the thread
// runs as it is.
void LowerThisThreadsPriority();

// Lets the calling thread, and the threads it starts from now on, run only
// on cores that nothing else of the system wants at that moment: for a
// display that may lag a moment behind what the user does, never for work a
// user may wait on. Any other thread takes the core from it at once, where a
// lowered priority still lets it finish its share. Where the system refuses,
// the priority is lowered instead.
void RunThisThreadInIdleTimeOnly();

// Runs work on count threads at once, the calling thread being one of them,
// and returns when every one has returned. A thread that cannot be started
// means fewer threads (at the least the calling one), never an error. When
// every run has ended, the first exception that one threw is thrown again.
void RunOnThreads(int count, const std::function<void()>& work);

// How threads are started: as std::thread does, throwing when it cannot (a
// starter may also return a thread that is not joinable: none started).
// Tests put their own in its place to refuse starts; the one it replaces is
// returned.
using ThreadStarter = std::thread (*)(std::function<void()> work);
ThreadStarter ReplaceThreadStarter(ThreadStarter starter);

}  // namespace imaging
