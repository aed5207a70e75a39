#pragma once

#include "pictures/ArrivingPixels.h"

#include <condition_variable>
#include <mutex>

// Holds the decoding of a picture arriving from its file once more than
// Rows rows would have arrived, until Release (or the gate's end): a test
// sees the picture part of the way in, at the row it chose, not at a time.
// Its state outlives it, for a decoding held until the process ends.
class ArrivalGate {
public:
    explicit ArrivalGate(int rows)
    {
        {
            const std::lock_guard lock(State().Mutex);
            State().Rows = rows;
            State().Open = false;
            State().Held = false;
        }
        ArrivingPixels::BeforeArrival = &Arrive;
    }
    ~ArrivalGate()
    {
        Release();
        ArrivingPixels::BeforeArrival = nullptr;
    }
    ArrivalGate(const ArrivalGate&) = delete;
    ArrivalGate& operator=(const ArrivalGate&) = delete;

    void Release()
    {
        {
            const std::lock_guard lock(State().Mutex);
            State().Open = true;
        }
        State().Changed.notify_all();
    }
    // Lets the decoding held go on until more than rows would have arrived.
    void HoldAfter(int rows)
    {
        {
            const std::lock_guard lock(State().Mutex);
            State().Rows = rows;
        }
        State().Changed.notify_all();
    }
    // Whether a decoding waits at the gate.
    bool Holding() const
    {
        const std::lock_guard lock(State().Mutex);
        return State().Held && !State().Open;
    }

private:
    struct Shared {
        std::mutex Mutex;
        std::condition_variable Changed;
        int Rows = 0;
        bool Open = true;
        bool Held = false;
    };
    static Shared& State()
    {
        static Shared& state = *new Shared;
        return state;
    }
    static void Arrive(int rows)
    {
        std::unique_lock lock(State().Mutex);
        if (rows <= State().Rows)
            return;
        State().Held = true;
        State().Changed.wait(lock, [rows] { return State().Open || rows <= State().Rows; });
        State().Held = false;
    }
};
