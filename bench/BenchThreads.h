#pragma once

// The benchmarks run in one of two ways, by BMPLAB_THREADS (scripts/bench.sh
// runs both): on one thread, timed by the process's processor time, which
// other work on a busy machine does not inflate, with OpenCV on one thread as
// well; or on every core, timed by the clock on the wall, with OpenCV at its
// default thread count.
#include "imaging/Threads.h"

#ifdef BMPLAB_WITH_OPENCV
#include <opencv2/core.hpp>
#endif

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>

inline bool OnOneThread()
{
    return imaging::ThreadCount() == 1;
}

// Seconds by the clock of the run's way.
inline double BenchSeconds()
{
    if (OnOneThread())
        return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Gives OpenCV the run's thread count.
inline void SetOpenCvThreads()
{
#ifdef BMPLAB_WITH_OPENCV
    cv::setNumThreads(OnOneThread() ? 1 : -1);
#endif
}

// A line saying how the run is timed.
inline void PrintBenchThreads()
{
    if (OnOneThread())
        std::printf("-- one thread (BMPLAB_THREADS=1), processor time; OpenCV on one thread\n");
    else
        std::printf("-- %d threads, wall time; OpenCV at its default thread count\n", imaging::ThreadCount());
}

// main of a benchmark program: says how it is timed, then runs.
inline int RunBenchmarks(int argc, char** argv)
{
    PrintBenchThreads();
    SetOpenCvThreads();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
