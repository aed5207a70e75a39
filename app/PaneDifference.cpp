#include "app/PaneDifference.h"

#include "app/ReducedCopies.h"

#include "imaging/Counting.h"
#include "imaging/Difference.h"
#include "imaging/Threads.h"

#include <algorithm>
#include <utility>

namespace {

// About so many pixels are compared between two questions whether the
// difference is still wanted.
constexpr std::int64_t PixelsPerPart = std::int64_t{1} << 22;

// The difference of before and after, a part of their rows at a time, each
// part once its rows are made; nothing once superseded() says it is no
// longer wanted, so that it stops soon and lets its memory go.
std::optional<PaneDifference::Made> DifferenceOf(const TBitmap& before, const TBitmap& after,
                                                 const std::function<bool()>& superseded)
{
    // Each part's pages are backed as it is written, on the cores that
    // write it.
    PixelBuffer pixels(before.Width(), before.Height(), Backing::Later);
    const imaging::PixelRows out = pixels.Rows();
    const int rows = static_cast<int>(std::max<std::int64_t>(1, PixelsPerPart / std::max(out.Width, 1)));
    std::int64_t differing = 0;
    for (int first = 0; first < out.Height; first += rows) {
        if (superseded())
            return std::nullopt;
        const int last = std::min(first + rows, out.Height);
        const imaging::ConstPixelRows a = before.SourceRows(first, last), b = after.SourceRows(first, last);
        imaging::ShowDifference(a, b, {out.ScanLine(first), out.Stride, out.Width, last - first});
        pixels.ClearPadding(first, last);
        differing += imaging::CountChangedPixels(a, b);
    }
    return PaneDifference::Made{TBitmap(std::move(pixels)), differing};
}

}  // namespace

PaneDifference::~PaneDifference()
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
        ++generation_;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void PaneDifference::Ask(const TBitmap& before, const TBitmap& after)
{
    TBitmap earlierBefore, earlierAfter;  // let go once the lock is
    std::optional<Made> earlier;
    std::unique_lock lock(mutex_);
    if (SamePixels(before_, before) && SamePixels(after_, after))
        return;
    ++generation_;
    earlierBefore = std::exchange(before_, before);
    earlierAfter = std::exchange(after_, after);
    earlier = std::exchange(made_, std::nullopt);
    failed_ = false;
    if (before_.Empty() || !Started())
        return;
    lock.unlock();
    changed_.notify_all();
}

bool PaneDifference::Started()
{
    if (!thread_.joinable()) {
        try {
            thread_ = imaging::StartThread([this] { MakeInBackground(); });
        } catch (...) {
            // Ready makes the difference.
        }
    }
    return thread_.joinable();
}

void PaneDifference::MakeInBackground()
{
    // What the window draws and answers comes first.
    imaging::LowerThisThreadsPriority();
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return closing_ || (Asked() && !making_); });
        if (closing_)
            return;
        TBitmap before = before_, after = after_;
        const int generation = generation_;
        making_ = true;
        lock.unlock();
        std::optional<Made> made;
        bool failed = false;
        try {
            made = DifferenceOf(before, after, [this, generation] { return generation_ != generation; });
        } catch (...) {
            failed = true;
        }
        before = after = TBitmap();
        lock.lock();
        const bool current = generation == generation_;
        if (current && made)
            made_ = std::move(made);
        else if (current)
            failed_ = failed;
        // Told before it counts as made, so that a wait for it ends only
        // once the window has been told.
        if (current && OnMade) {
            lock.unlock();
            made.reset();
            try {
                OnMade();
            } catch (...) {
                // No memory to tell of it: the next change shows it.
            }
            lock.lock();
        }
        making_ = false;
        changed_.notify_all();
    }
}

std::optional<PaneDifference::Made> PaneDifference::Ready(const TBitmap& before, const TBitmap& after)
{
    Ask(before, after);
    {
        const std::lock_guard lock(mutex_);
        if (made_)
            return made_;
        if (thread_.joinable() && !failed_)
            return std::nullopt;
    }
    Made made = *DifferenceOf(before, after, [] { return false; });
    const std::lock_guard lock(mutex_);
    if (SamePixels(before_, before) && SamePixels(after_, after)) {
        made_ = made;
        failed_ = false;
    }
    return made;
}

void PaneDifference::WaitUntilMade()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !thread_.joinable() || (!Asked() && !making_); });
}
