/*
 * Holds back every thread start for as long as an instance lives: construction swaps in a starter
 * that always throws, and destruction restores the previous starter.
 */
#pragma once

#include "imaging/Threads.h"

#include <functional>
#include <system_error>
#include <thread>

// No thread can be started while it lives.
struct ThreadsRefused {
    static std::thread RefuseStart(std::function<void()>)
    {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }

    const imaging::ThreadStarter Standard = imaging::ReplaceThreadStarter(RefuseStart);
    ~ThreadsRefused() { imaging::ReplaceThreadStarter(Standard); }
};
