/*
 * Keeps the level counts of the picture a pane shows, made by one background thread started on the
 * first non-empty picture. Follow bumps generation_ on each new picture, which makes the thread
 * drop a count under way and start the next; LevelsOf and CountedLevels wait on changed_ for its
 * result, and a result is kept only while its generation is still current. The shared fields are
 * read and written only under mutex_.
 */
#include "app/SourceLevels.h"

#include "app/PaneCounts.h"
#include "imaging/Threads.h"

#include <chrono>

SourceLevels* SourceLevels::Of(TImage* source)
{
    // Parented to the pane, so there is one object per pane and it lives as long as the pane does.
    if (auto* levels = source->findChild<SourceLevels*>(QString(), Qt::FindDirectChildrenOnly))
        return levels;
    return new SourceLevels(source);
}

SourceLevels::SourceLevels(TImage* source) : QObject(source)
{
    connect(source, &TImage::PictureShown, this, [this, source] { Follow(source->Picture()->Bitmap()); });
    Follow(source->Picture()->Bitmap());
}

SourceLevels::~SourceLevels()
{
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock so the waiting thread cannot miss the wake-up; the superseded check
        // of a count under way sees it too, so the join need not wait for a whole count.
        closing_ = true;
    }
    changed_.notify_all();
    if (counter_.joinable())
        counter_.join();
}

void SourceLevels::Follow(const TBitmap& picture)
{
    {
        const std::lock_guard lock(mutex_);
        // The same pixels shown again keep their counts and the count under way.
        if (picture_.SharesPixelsWith(picture))
            return;
        picture_ = picture;
        levels_.reset();
        failed_ = false;
        toCount_ = !picture.Empty();
        ++generation_;
    }
    changed_.notify_all();
    // Once a thread runs it serves every later picture; an empty picture never starts one, and a
    // failed start is tried again with the next picture.
    if (counter_.joinable() || picture.Empty())
        return;
    try {
        counter_ = imaging::StartThread([this] { CountInBackground(); });
    } catch (...) {
        // Counted when asked for.
        return;
    }
    const std::lock_guard lock(mutex_);
    started_ = true;
}

imaging::Histograms SourceLevels::LevelsOf(const TBitmap& picture)
{
    {
        std::unique_lock lock(mutex_);
        const std::int64_t generation = generation_;
        const bool ours = picture_.SharesPixelsWith(picture);
        // Waits only while the background could still deliver this picture's counts.
        changed_.wait(lock, [&] {
            return !ours || !counter_.joinable() || levels_ || failed_ || generation_ != generation;
        });
        if (ours && levels_ && generation_ == generation)
            return *levels_;
    }
    // Counted outside the lock so Follow and the background are not held up; stored only if the
    // picture is still the pane's.
    const imaging::Histograms levels = imaging::CountLevels(picture.SourceRows());
    const std::lock_guard lock(mutex_);
    ++counts_;
    if (picture_.SharesPixelsWith(picture))
        levels_ = levels;
    return levels;
}

std::optional<imaging::Histograms> SourceLevels::CountedLevels(const TBitmap& picture,
                                                               const std::function<bool()>& superseded)
{
    std::unique_lock lock(mutex_);
    const std::int64_t generation = generation_;
    if (picture.Empty() || !picture_.SharesPixelsWith(picture))
        return std::nullopt;
    for (;;) {
        if (levels_)
            return levels_;
        if (!started_ || failed_ || generation_ != generation)
            return std::nullopt;
        // Rechecked every 20 ms; superseded is called with mutex_ held, so it must not call back
        // into this object.
        changed_.wait_for(lock, std::chrono::milliseconds(20));
        if (superseded())
            throw CountSuperseded();
    }
}

std::int64_t SourceLevels::Counts() const
{
    const std::lock_guard lock(mutex_);
    return counts_;
}

// Counts each picture the pane takes, a part of rows at a time, until the
// pane takes another; below the window's priority, as the user waits on it
// only when a stretch is pressed before its count is done.
void SourceLevels::CountInBackground()
{
    imaging::LowerThisThreadsPriority();
    for (;;) {
        TBitmap picture;
        std::int64_t generation = 0;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return closing_ || toCount_; });
            if (closing_)
                return;
            picture = picture_;
            generation = generation_;
            toCount_ = false;
        }
        PaneCounts counts;
        bool failed = false;
        try {
            CountPanes(picture, TBitmap(), true, false, counts, [&] {
                const std::lock_guard lock(mutex_);
                return closing_ || generation_ != generation;
            });
        } catch (const CountSuperseded&) {
            // A newer picture or closing stopped the count; the loop either finds toCount_ set
            // again or returns on closing_.
            continue;
        } catch (...) {
            failed = true;
        }
        {
            const std::lock_guard lock(mutex_);
            // A count that finished after the pane took another picture is thrown away.
            if (generation_ == generation) {
                ++counts_;
                levels_ = counts.Source;
                failed_ = failed;
            }
        }
        changed_.notify_all();
    }
}
