#pragma once

#include <chrono>
#include <mutex>
#include <string>

// "3/10 done, 1 failed, 0:12 elapsed, 0:28 remaining" (failures, of the files
// done, only when there are some): the remaining time is the elapsed time per
// file done, times the files still to do; unknown ("?") until a file is done.
std::string ProgressText(int done, int failed, int total, std::chrono::milliseconds elapsed);

// What a batch says on standard error while it runs: one line per failure,
// and, when standard error is a terminal, one progress line kept below them.
// Safe to call from several threads.
class BatchReport {
public:
    BatchReport(int total, bool showProgress);
    // The progress line ends with a new line, so that the shell's prompt
    // comes below it.
    ~BatchReport();

    // One file is done; failure is its error line, empty when it succeeded.
    void Done(const std::string& failure);
    // How many of the files done failed.
    int Failed();

private:
    void DrawProgress();

    std::mutex mutex_;
    const int total_;
    int done_ = 0;
    int failed_ = 0;
    const bool showProgress_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
