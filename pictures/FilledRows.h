#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

// The rows of a picture that other threads are still filling: they say which
// rows are final, and a writer waits for the rows it needs next.
class FilledRows {
public:
    // A picture of height rows, every one of them final already when
    // allFilled is set, none otherwise.
    FilledRows(int height, bool allFilled);

    // Rows first to last - 1 are final.
    void MarkFilled(int first, int last);
    // No more rows will become final: the filling failed.
    void Abandon();
    // Waits until rows first to last - 1 are final; false when the filling
    // is abandoned before they are.
    bool WaitFor(int first, int last) const;

private:
    bool AllFilled(int first, int last) const;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<bool> filled_;
    bool abandoned_ = false;
};
