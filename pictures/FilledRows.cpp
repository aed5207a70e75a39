/*
 * Tracks which rows are final under a mutex and wakes every waiter on each change, so a writer
 * blocked in WaitFor rechecks its range.
 */
#include "pictures/FilledRows.h"

#include <algorithm>

FilledRows::FilledRows(int height, bool allFilled)
    : filled_(static_cast<std::size_t>(std::max(height, 0)), allFilled)
{
}

void FilledRows::MarkFilled(int first, int last)
{
    {
        const std::lock_guard lock(mutex_);
        std::fill(filled_.begin() + first, filled_.begin() + last, true);
    }
    changed_.notify_all();
}

void FilledRows::Abandon()
{
    {
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    changed_.notify_all();
}

bool FilledRows::AllFilled(int first, int last) const
{
    return std::all_of(filled_.begin() + first, filled_.begin() + last, [](bool filled) { return filled; });
}

bool FilledRows::WaitFor(int first, int last) const
{
    std::unique_lock lock(mutex_);
    // After Abandon the wait ends, and the result is still true when the rows happen to be final
    // already.
    changed_.wait(lock, [&] { return abandoned_ || AllFilled(first, last); });
    return AllFilled(first, last);
}
