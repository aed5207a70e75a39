/*
 * Checks how imaging::SplitIntoBands divides rows into bands and how imaging::RunBands runs them.
 * The thread count follows the thread limit and the picture's size, every row falls in exactly one
 * non-empty band, and band heights differ by one row at most. BandsRun gathers the bands a run
 * called for, and CoverEveryRowOnce judges them. StarterInPlace swaps in thread starters that
 * refuse some starts, to show those bands still run on the calling thread. A band that throws is
 * reported only after every other band has ended.
 */
#include "imaging/Bands.h"
#include "imaging/Threads.h"

#include "ThreadLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// The suite runs with BMPLAB_THREADS=8 (tests/imaging/CMakeLists.txt), so
// that a limit set here gives that many threads on any machine.
constexpr int Threads = 8;

// A width at which any number of rows is worth a thread per row.
constexpr int Wide = 1 << 20;

using Band = std::pair<int, int>;

// The bands that RunBands ran, in row order.
std::vector<Band> BandsRun(const imaging::Bands& bands)
{
    // Bands may finish on several threads at once, so each append is taken under the lock. Sorting
    // afterwards gives row order whatever order the bands ended in.
    std::mutex mutex;
    std::vector<Band> run;
    imaging::RunBands(bands, [&](int first, int last) {
        const std::lock_guard<std::mutex> lock(mutex);
        run.emplace_back(first, last);
    });
    std::sort(run.begin(), run.end());
    return run;
}

// True when the bands cover rows 0 to rows - 1 once each, none empty, and
// differ in height by one row at most.
bool CoverEveryRowOnce(const std::vector<Band>& bands, int rows)
{
    // A band's second value is one past its last row. shortest starts at rows, the tallest a band
    // could be, so the first band always lowers it.
    int next = 0, shortest = rows, tallest = 0;
    for (const Band& band : bands) {
        // A gap, an overlap or an empty band fails at once.
        if (band.first != next || band.second <= band.first)
            return false;
        shortest = std::min(shortest, band.second - band.first);
        tallest = std::max(tallest, band.second - band.first);
        next = band.second;
    }
    return next == rows && tallest - shortest <= 1;
}

TEST(Bands, EveryThreadAndEveryRowOnce)
{
    ASSERT_EQ(imaging::ThreadCount(), Threads) << "run with BMPLAB_THREADS=" << Threads;
    for (int limit = 1; limit <= Threads; ++limit)
        for (int rows : {1, 2, 3, 5, 7, 8, 9, 17, 1000, 1001}) {
            WithThreadLimit(limit, [&] {
                const imaging::Bands bands = imaging::SplitIntoBands(rows, Wide);
                // The thread count is the limit, but never more than the rows: 3 rows under a
                // limit of 8 give 3 threads.
                EXPECT_EQ(bands.Threads, std::min(limit, rows)) << rows << " rows, " << limit << " threads";
                EXPECT_GE(bands.Count, bands.Threads);
                const std::vector<Band> run = BandsRun(bands);
                EXPECT_EQ(static_cast<int>(run.size()), bands.Count);
                EXPECT_TRUE(CoverEveryRowOnce(run, rows)) << rows << " rows, " << limit << " threads";
            });
        }
}

TEST(Bands, SmallPicturesStayOnOneThread)
{
    struct Case {
        int width, height, threads;
    };
    const Case cases[] = {
        {320, 240, 1}, {640, 480, 2}, {1, 100000, 1}, {100000, 1, 1}, {0, 5000, 1}, {5000, 0, 1}, {4000, 3000, Threads},
    };
    for (const Case& c : cases)
        EXPECT_EQ(imaging::SplitIntoBands(c.height, c.width).Threads, c.threads) << c.width << " x " << c.height;
    // With no rows there are no bands, so the work is never called.
    EXPECT_TRUE(BandsRun(imaging::SplitIntoBands(0, Wide)).empty());
}

// Thread starters that refuse: every start, or every second one.
std::thread RefuseEveryStart(std::function<void()>)
{
    // This is the error std::thread raises when the system cannot make another thread.
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

std::thread RefuseEverySecondStart(std::function<void()> work)
{
    // The counter is static and shared by every use of this starter, so odd-numbered starts get a
    // thread and even ones get an empty std::thread.
    static int starts = 0;
    if (++starts % 2 == 0)
        return std::thread();
    return std::thread(std::move(work));
}

// Puts a thread starter in place for as long as it lives.
class StarterInPlace {
public:
    // ReplaceThreadStarter hands back the starter it replaced, kept so the destructor can restore
    // it. Copying is deleted so the restore happens once.
    explicit StarterInPlace(imaging::ThreadStarter starter) : before_(imaging::ReplaceThreadStarter(starter)) {}
    ~StarterInPlace() { imaging::ReplaceThreadStarter(before_); }
    StarterInPlace(const StarterInPlace&) = delete;
    StarterInPlace& operator=(const StarterInPlace&) = delete;

private:
    imaging::ThreadStarter before_;
};

TEST(Bands, BandsOfThreadsThatCannotStartRunOnTheCallingThread)
{
    for (imaging::ThreadStarter starter : {RefuseEveryStart, RefuseEverySecondStart}) {
        const StarterInPlace refusing(starter);
        const imaging::Bands bands = imaging::SplitIntoBands(23, Wide);
        // Refused starts do not lower the planned thread count; only the rows' coverage tells
        // whether the refused bands ran.
        ASSERT_EQ(bands.Threads, Threads);
        EXPECT_TRUE(CoverEveryRowOnce(BandsRun(bands), 23));
    }
    // With every start refused, no band may see a thread id other than the caller's.
    const StarterInPlace refusing(RefuseEveryStart);
    const std::thread::id caller = std::this_thread::get_id();
    int elsewhere = 0;
    imaging::RunBands(imaging::SplitIntoBands(23, Wide),
                      [&](int, int) { elsewhere += std::this_thread::get_id() != caller; });
    EXPECT_EQ(elsewhere, 0);
}

TEST(Bands, AFailingBandIsReportedAfterEveryBandHasEnded)
{
    std::mutex mutex;
    std::vector<Band> ended;
    const auto work = [&](int first, int last) {
        // Only the band starting at row 0 throws, and every other band records itself.
        if (first == 0)
            throw std::runtime_error("band 0");
        const std::lock_guard<std::mutex> lock(mutex);
        ended.emplace_back(first, last);
    };
    const imaging::Bands bands = imaging::SplitIntoBands(16, Wide);
    EXPECT_THROW(imaging::RunBands(bands, work), std::runtime_error);
    // All bands but the failing one recorded themselves, so RunBands let them end before throwing.
    EXPECT_EQ(static_cast<int>(ended.size()), bands.Count - 1);
}

}  // namespace
