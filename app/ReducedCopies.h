#pragma once

#include "platform/TBitmap.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Whether two pictures are the same pixels (copies of one picture), told
// without waiting for pixels still being made.
bool SamePixels(const TBitmap& a, const TBitmap& b);

// Copies of a picture halved again and again, each an average over 2 x 2
// pixels of the one before (imaging::HalvePicture), for drawing the picture
// reduced. They are made on a thread of their own as soon as they are asked
// for, each halving on every core, so that they are ready before a paint
// needs them. Asking for copies of another picture stops an unfinished
// halving and lets the copies of the earlier picture go: a copy is only ever
// of the picture it is asked for with. When no thread can be started, a copy
// is made by the first Level that needs it.
class ReducedCopies {
public:
    ReducedCopies() = default;
    ~ReducedCopies();
    ReducedCopies(const ReducedCopies&) = delete;
    ReducedCopies& operator=(const ReducedCopies&) = delete;

    // Has the copies of picture halved 1 to levels times made in the
    // background, those not made or asked for yet; 0 asks for none but lets
    // the copies of any other picture go.
    void Ask(const TBitmap& picture, int levels);

    // picture halved level times (0: picture itself). A copy the background
    // is making is waited for; one it will not make is made here. Raises
    // what making it raises ("Out of system resources").
    TBitmap Level(const TBitmap& picture, int level);

    // As Level, but without waiting: empty while the background is still
    // making the copy (OnMade then tells when it is made).
    TBitmap Ready(const TBitmap& picture, int level);

    // Called on the background's thread after each copy it made; set before
    // the first Ask.
    std::function<void()> OnMade;

    // Returns once the background has made every copy asked for, or failed
    // to (Level then makes the copy, and meets the failure, itself).
    void WaitUntilMade();

    // The copy of picture halved level times (level from 1) when it is made;
    // empty otherwise.
    TBitmap Made(const TBitmap& picture, int level);

private:
    // What the thread runs until the copies are gone: the next copy asked
    // for and not made, one after the other.
    void MakeInBackground();
    // Starts the thread the first time; false when it cannot be started.
    bool Started();

    std::mutex mutex_;
    std::condition_variable changed_;
    // Under mutex_:
    TBitmap picture_;
    std::vector<TBitmap> halved_;  // halved_[i]: picture_ halved i + 1 times
    int asked_ = 0;                // copies the background is to make
    bool making_ = false;          // the background is halving
    bool failed_ = false;          // the background failed on picture_
    bool closing_ = false;
    // One more for each other picture, so that an unfinished halving of an
    // earlier one stops.
    std::atomic<int> generation_ = 0;
    std::thread thread_;
};
