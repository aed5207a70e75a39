#pragma once

#include "imaging/Counting.h"
#include "platform/TBitmap.h"
#include "platform/TImage.h"

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// The level counts of the picture a source pane holds, made once per
// picture, in the background from the moment the pane takes it: an
// operation that needs the whole source's means (a contrast stretch) finds
// them made when it is pressed, and waits only while they are still being
// counted. One per pane, made on first use (the form makes it with the pane).
class SourceLevels : public QObject {
public:
    static SourceLevels* Of(TImage* source);
    ~SourceLevels() override;

    // The counts of picture, the pane's picture: the background's, once it
    // has counted it; counted here when the background cannot (no thread,
    // or a count that failed), raising what counting raises.
    imaging::Histograms LevelsOf(const TBitmap& picture);

    // The background's counts of picture, waited for while superseded()
    // is false (asked now and then; true raises CountSuperseded); nothing
    // when the background does not count it (no thread, a count that
    // failed, another picture), so that the caller counts it itself. Safe
    // on any thread.
    std::optional<imaging::Histograms> CountedLevels(const TBitmap& picture, const std::function<bool()>& superseded);

    // How many times a picture was counted, in the background or here.
    std::int64_t Counts() const;

private:
    explicit SourceLevels(TImage* source);

    // The pane took a picture: the count of the earlier one stops, and this
    // one is counted in the background.
    void Follow(const TBitmap& picture);
    void CountInBackground();

    std::thread counter_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    // Under mutex_: the picture counted (or to count) and its counts, once
    // made; a number that changes with every picture the pane takes.
    TBitmap picture_;
    std::optional<imaging::Histograms> levels_;
    bool toCount_ = false;
    bool started_ = false;  // the counting thread runs
    bool failed_ = false;
    bool closing_ = false;
    std::int64_t generation_ = 0;
    std::int64_t counts_ = 0;
};
