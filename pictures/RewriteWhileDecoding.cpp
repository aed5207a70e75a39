#include "pictures/RewriteWhileDecoding.h"

#include "imaging/Bands.h"
#include "imaging/Threads.h"
#include "pictures/EndingSignals.h"
#include "pictures/PixelsDestination.h"
#include "pictures/Upright.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The decoder's destination: the pixels had as PixelsDestination has them,
// then handed to the writer at once, with a record of the rows that are
// final, unless the picture is turned after decoding.
class RewritingDestination final : public pictures::RowsDestination {
public:
    RewritingDestination(std::span<const PixelRewrite> rewrites, int threads) : rewrites_(rewrites), threads_(threads)
    {
    }

    // On the decoder's thread.
    void Orientation(int orientation) override { upright_ = orientation == 1; }
    void ColourProfile(std::span<const std::uint8_t> profile) override
    {
        profile_.assign(profile.begin(), profile.end());
    }
    imaging::PixelRows Start(int width, int height) override { return HandedOut(pixels_.Start(width, height)); }
    imaging::PixelRows StartInOrder(int width, int height) override
    {
        return HandedOut(pixels_.StartInOrder(width, height));
    }
    void Writing(int first, int last) override { pixels_.Writing(first, last); }
    void Arrived(int rows) override
    {
        pixels_.Arrived(rows);
        if (filled_)
            RewriteUpTo(std::min(rows, rows_.Height - 1));
    }
    // Once the decoding ended, well or not.
    void Ended(bool succeeded)
    {
        if (filled_) {
            if (succeeded)
                RewriteUpTo(rows_.Height);
            else
                filled_->Abandon();
        }
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
    }

    // On the writer's thread: waits until the rows are handed out (true) or
    // the decoding ended without handing them out (false).
    bool WaitForRows()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return handedOut_ || ended_; });
        return handedOut_;
    }
    imaging::ConstPixelRows Rows() const { return rows_; }
    const FilledRows& Filled() const { return *filled_; }
    const std::string& Profile() const { return profile_; }

    // Once the decoding ended.
    PixelBuffer Take() { return pixels_.Take(); }

private:
    imaging::PixelRows HandedOut(const imaging::PixelRows& rows)
    {
        if (!upright_)
            return rows;
        rows_ = rows;
        filled_.emplace(rows.Height, false);
        {
            const std::lock_guard lock(mutex_);
            handedOut_ = true;
        }
        changed_.notify_all();
        return rows;
    }

    // Runs the rewrites on the rows that arrived since the last time, up to
    // row last - 1, and marks them final.
    void RewriteUpTo(int last)
    {
        if (last <= done_)
            return;
        const imaging::PixelRows rows = imaging::RowsBetween(rows_, done_, last);
        // A decoder's batch is a few rows: threads for them would cost more
        // than they gain, and the writer has a core of its own.
        imaging::SetThreadLimitForThisThread(1);
        for (const PixelRewrite& step : rewrites_)
            step.Rewrite(rows, step.Value);
        imaging::SetThreadLimitForThisThread(threads_);
        filled_->MarkFilled(done_, last);
        done_ = last;
    }

    const std::span<const PixelRewrite> rewrites_;
    const int threads_;
    PixelsDestination pixels_;
    bool upright_ = true;
    std::string profile_;
    // Set before handedOut_ and unchanged after.
    imaging::PixelRows rows_{};
    std::optional<FilledRows> filled_;
    int done_ = 0;  // the rows rewritten and final, top first

    std::mutex mutex_;
    std::condition_variable changed_;
    bool handedOut_ = false;
    bool ended_ = false;
};

pictures::Picture PictureOf(PixelBuffer pixels, const pictures::DecodedFacts& facts)
{
    pictures::Picture picture(Upright(std::move(pixels), facts.Orientation));
    picture.SetColourProfile(std::string(facts.ColourProfile.begin(), facts.ColourProfile.end()));
    return picture;
}

}  // namespace

std::optional<pictures::Picture> RewriteWhileDecoding(const PictureDecoding& decode,
                                                      std::span<const PixelRewrite> rewrites,
                                                      const ProfiledWriter& write)
{
    const int threads = imaging::ThreadCount();
    RewritingDestination destination(rewrites, threads);
    pictures::DecodedFacts facts;
    std::exception_ptr decodeFailure;
    std::thread decoder;
    try {
        // The signals that end the process reach this thread alone: the
        // writer holds them back while a temporary file gets its name.
        const SignalsHeld held;
        // The decoder's own threads are counted as this thread's would be.
        decoder = imaging::StartThread([&] {
            imaging::SetThreadLimitForThisThread(threads);
            try {
                facts = decode(destination);
                destination.Ended(true);
            } catch (...) {
                decodeFailure = std::current_exception();
                destination.Ended(false);
            }
        });
    } catch (...) {
        // No thread: decoded here, first.
    }
    if (!decoder.joinable()) {
        PixelsDestination pixels;
        facts = decode(pixels);
        return PictureOf(pixels.Take(), facts);
    }

    const bool handedOut = destination.WaitForRows();
    std::exception_ptr writeFailure;
    if (handedOut) {
        try {
            write(destination.Rows(), destination.Filled(), destination.Profile());
        } catch (...) {
            writeFailure = std::current_exception();
        }
    }
    decoder.join();
    if (decodeFailure)
        std::rethrow_exception(decodeFailure);
    if (writeFailure)
        std::rethrow_exception(writeFailure);
    if (handedOut)
        return std::nullopt;
    return PictureOf(destination.Take(), facts);
}
