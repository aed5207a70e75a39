/*
 * Makes ever smaller halved copies of one picture on a thread of its own. Ask records the picture
 * and how many copies are wanted, under mutex_, and bumps generation_ when the picture changes.
 * MakeInBackground then halves the last copy made until asked_ copies exist, checking generation_
 * between parts so a superseded halving stops early. Level waits for the background and makes any
 * copy the background will not make. Ready answers at once with a copy or nothing, and Made only
 * reads what is already made.
 */
#include "app/ReducedCopies.h"

#include "imaging/Halving.h"
#include "imaging/Threads.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace {

// About so many pixels of the larger picture are halved between two
// questions whether the copy is still wanted.
constexpr std::int64_t PixelsPerPart = std::int64_t{1} << 22;

// larger halved, a part of its rows at a time, each part once its rows are
// made; empty once superseded() says the copy is no longer wanted, so that
// it stops soon and lets its memory go.
TBitmap Halved(const TBitmap& larger, const std::function<bool()>& superseded)
{
    PixelBuffer pixels(imaging::HalvedSide(larger.Width()), imaging::HalvedSide(larger.Height()));
    pixels.ClearPadding();
    const imaging::PixelRows half = pixels.Rows();
    // Rows of the half per part, so about PixelsPerPart pixels of larger go into each part: for a
    // width of 4096 that is 4194304 / 2 / 4096 = 512 half rows, made from 1024 rows of larger; the
    // outer max keeps at least one row.
    const int rows = static_cast<int>(std::max<std::int64_t>(1, PixelsPerPart / 2 / std::max(larger.Width(), 1)));
    for (int first = 0; first < half.Height; first += rows) {
        if (superseded())
            return {};
        const int last = std::min(first + rows, half.Height);
        // The min keeps the range of source rows within larger's height.
        imaging::HalvePicture(larger.SourceRows(2 * first, std::min(2 * last, larger.Height())),
                              {half.ScanLine(first), half.Stride, half.Width, last - first});
    }
    return TBitmap(std::move(pixels));
}

}  // namespace

bool SamePixels(const TBitmap& a, const TBitmap& b)
{
    // SourceRows(0, 0) asks for no rows, so it never waits; copies of one picture share their
    // first row's address.
    return a.SourceRows(0, 0).Row0 == b.SourceRows(0, 0).Row0 && a.Width() == b.Width() &&
           a.Height() == b.Height();
}

ReducedCopies::~ReducedCopies()
{
    {
        const std::lock_guard lock(mutex_);
        // Both changes under the lock: the waiting thread wakes to end, and a halving under way
        // sees a changed generation and stops at its next part.
        closing_ = true;
        ++generation_;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void ReducedCopies::Ask(const TBitmap& picture, int levels)
{
    std::vector<TBitmap> earlier;  // let go once the lock is
    std::unique_lock lock(mutex_);
    if (!SamePixels(picture_, picture)) {
        ++generation_;
        picture_ = picture;
        earlier.swap(halved_);
        asked_ = 0;
        failed_ = false;
    }
    // There is nothing to wake the thread for when these levels are already asked, when the
    // background failed on this picture, or when no thread runs; in the last two cases Level makes
    // the copies itself.
    if (levels <= asked_ || failed_ || !Started())
        return;
    asked_ = levels;
    lock.unlock();
    changed_.notify_all();
}

bool ReducedCopies::Started()
{
    if (!thread_.joinable()) {
        try {
            thread_ = imaging::StartThread([this] { MakeInBackground(); });
        } catch (...) {
            // Level makes the copies.
        }
    }
    return thread_.joinable();
}

void ReducedCopies::MakeInBackground()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return closing_ || static_cast<int>(halved_.size()) < asked_; });
        if (closing_)
            return;
        // A copy of the input to halve is taken, so that the lock can be released while halving;
        // the generation is taken with it to tell whether the picture changed in the meantime.
        TBitmap larger = halved_.empty() ? picture_ : halved_.back();
        const int generation = generation_;
        making_ = true;
        lock.unlock();
        TBitmap half;
        bool failed = false;
        try {
            half = Halved(larger, [this, generation] { return generation_ != generation; });
        } catch (...) {
            failed = true;
        }
        larger = TBitmap();
        lock.lock();
        making_ = false;
        // A result is kept only for the picture still asked for. On failure asked_ drops to what
        // is made, so waiters stop and Level meets the failure itself.
        if (generation == generation_ && !half.Empty())
            halved_.push_back(half);
        else if (generation == generation_ && failed) {
            failed_ = true;
            asked_ = static_cast<int>(halved_.size());
        }
        half = TBitmap();
        changed_.notify_all();
        if (OnMade) {
            // OnMade runs without the lock, so that it can call Ask or Ready without blocking on
            // mutex_.
            lock.unlock();
            try {
                OnMade();
            } catch (...) {
                // No memory to tell of it: the next paint draws the copy.
            }
            lock.lock();
        }
    }
}

TBitmap ReducedCopies::Level(const TBitmap& picture, int level)
{
    Ask(picture, level);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        const int made = static_cast<int>(halved_.size());
        // Either enough copies exist, or the background is idle and will make no more.
        return made >= level || (made >= asked_ && !making_);
    });
    // The rest, when the background will not make it.
    while (static_cast<int>(halved_.size()) < level) {
        const TBitmap larger = halved_.empty() ? picture_ : halved_.back();
        lock.unlock();
        const TBitmap half = Halved(larger, [] { return false; });
        lock.lock();
        halved_.push_back(half);
    }
    // Level 0 is the picture itself, never a copy.
    return level == 0 ? picture_ : halved_[level - 1];
}

TBitmap ReducedCopies::Ready(const TBitmap& picture, int level)
{
    Ask(picture, level);
    {
        const std::lock_guard lock(mutex_);
        const int made = static_cast<int>(halved_.size());
        // Empty only while the background is still to make the copy; otherwise Level returns at
        // once, or makes the copy itself.
        if (made < level && (made < asked_ || making_))
            return {};
    }
    return Level(picture, level);
}

void ReducedCopies::WaitUntilMade()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return static_cast<int>(halved_.size()) >= asked_ && !making_; });
}

TBitmap ReducedCopies::Made(const TBitmap& picture, int level)
{
    const std::lock_guard lock(mutex_);
    // Never asks and never waits: a copy of another picture, or one not made yet, gives an empty
    // bitmap.
    if (!SamePixels(picture_, picture) || level < 1 || level > static_cast<int>(halved_.size()))
        return {};
    return halved_[level - 1];
}
