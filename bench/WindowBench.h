#pragma once

// The frame of a benchmark program that times the real window: the
// application, the form shown offscreen (unless a platform is chosen), the
// benchmarks, then the program's tables.
#include "BenchThreads.h"

#include "app/TForm1.h"
#include "platform/ProcessSettings.h"
#include "platform/TApplication.h"

#include <benchmark/benchmark.h>

#include <functional>

// Runs the benchmarks with form pointing at the window, which lives for as
// long as they run; registerMore adds benchmarks that need the window, and
// printTables prints what they measured.
inline int RunWindowBenchmarks(int argc, char* argv[], TForm1*& form, const std::function<void()>& registerMore,
                               const std::function<void()>& printTables)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ApplyProcessSettings();
    TApplication application(argc, argv);
    PrintBenchThreads();
    benchmark::Initialize(&argc, argv);
    TForm1 window;
    window.show();
    form = &window;
    registerMore();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTables();
    form = nullptr;
    return 0;
}
