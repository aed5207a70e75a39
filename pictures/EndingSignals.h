#pragma once

#include <signal.h>

#include <iterator>

// The signals that end a process unless it handles them.
inline constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Holds back the signals that end a process in this thread while alive. A
// thread started meanwhile holds them back for as long as it runs, so that
// they reach only the threads that handle them.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : EndingSignals)
            sigaddset(&held, signal);
        pthread_sigmask(SIG_BLOCK, &held, &previous_);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_;
};
