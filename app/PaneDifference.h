#pragma once

#include "platform/TBitmap.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// The difference of two pictures of the same size as the viewer shows it
// (imaging::ShowDifference), and how many pixels differ. It is made on a
// thread of its own, a part of the rows at a time as the pictures' pixels
// are made, so that neither a paint nor a key waits for a large picture to
// be made and compared. Asking for another pair of pictures stops an
// unfinished difference and lets the earlier one go. When no thread can be
// started, the difference is made by Ready.
class PaneDifference {
public:
    struct Made {
        TBitmap Picture;
        std::int64_t Differing = 0;
    };

    PaneDifference() = default;
    ~PaneDifference();
    PaneDifference(const PaneDifference&) = delete;
    PaneDifference& operator=(const PaneDifference&) = delete;

    // Has the difference of before and after made in the background, unless
    // it is made or being made; two empty pictures ask for none and let the
    // last one go.
    void Ask(const TBitmap& before, const TBitmap& after);

    // The difference of before and after once it is made; nothing while the
    // background is making it (OnMade then tells when it is made). Made here
    // when the background cannot make it or failed to: raises what making
    // it raises ("Out of system resources").
    std::optional<Made> Ready(const TBitmap& before, const TBitmap& after);

    // Called on the background's thread once it has made the difference
    // asked for, or failed to; set before the first Ask.
    std::function<void()> OnMade;

    // Returns once the background has made the difference asked for, or
    // failed to.
    void WaitUntilMade();

private:
    void MakeInBackground();
    // Starts the thread the first time; false when it cannot be started.
    bool Started();
    bool Asked() const { return !before_.Empty() && !made_ && !failed_; }

    std::mutex mutex_;
    std::condition_variable changed_;
    // Under mutex_:
    TBitmap before_, after_;    // what the difference is asked of
    std::optional<Made> made_;  // of before_ and after_
    bool making_ = false;
    bool failed_ = false;  // the background failed on before_ and after_
    bool closing_ = false;
    // One more for each other pair, so that an unfinished difference stops.
    std::atomic<int> generation_ = 0;
    std::thread thread_;
};
