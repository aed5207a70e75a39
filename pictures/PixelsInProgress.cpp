#include "pictures/PixelsInProgress.h"

#include "imaging/Bands.h"
#include "imaging/Threads.h"

#include <algorithm>
#include <deque>
#include <thread>

namespace {

// A tile: small enough that a reader of a pane's few hundred thousand pixels
// makes little more than it reads whatever the picture's size, and that a
// stopped background ends soon; large enough that claiming it costs nothing
// next to making it.
constexpr int TileWidth = 512;
constexpr int TileHeight = 128;

// A tile is made on one thread: the operation making it starts none.
class OneThread {
public:
    OneThread() : before_(imaging::ThreadCount()) { imaging::SetThreadLimitForThisThread(1); }
    ~OneThread() { imaging::SetThreadLimitForThisThread(before_); }
    OneThread(const OneThread&) = delete;
    OneThread& operator=(const OneThread&) = delete;

private:
    const int before_;
};

// The thread that makes pixels in the background, one picture after
// another, started when a picture comes and none runs. At the end of the
// process it is stopped and waited for.
class Background {
public:
    struct Work {
        std::shared_ptr<PixelsInProgress> Pixels;
        PixelsInProgress::Part First;
    };

    // Stops every picture, and returns once the background holds none that
    // no one else holds: that one's memory is about to be free.
    void LetEveryPictureGo()
    {
        std::unique_lock lock(mutex_);
        waiting_.clear();
        if (const std::shared_ptr<PixelsInProgress> running = running_.lock())
            running->Stop();
        changed_.wait(lock, [&] { return running_.use_count() != 1; });
    }

    void Add(Work work)
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) {
            try {
                thread_ = imaging::StartThread([this] { Run(); });
            } catch (...) {
                return;  // the readers make the pixels
            }
            if (!thread_.joinable())
                return;
        }
        waiting_.push_back(std::move(work));
        changed_.notify_all();
    }

    ~Background()
    {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
            for (Work& work : waiting_)
                work.Pixels->Stop();
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

private:
    void Run()
    {
        // The window's thread, and the threads it waits on to draw, come
        // first: what it needs of a picture it makes itself.
        imaging::LowerThisThreadsPriority();
        for (;;) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return ending_ || !waiting_.empty(); });
            if (waiting_.empty())
                return;
            Work work = std::move(waiting_.front());
            waiting_.pop_front();
            running_ = work.Pixels;
            lock.unlock();
            work.Pixels->MakeUntilStopped(work.First);
            work = {};
            lock.lock();
            running_.reset();
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Work> waiting_;
    // Held by work alone while nothing else holds it.
    std::weak_ptr<PixelsInProgress> running_;
    bool ending_ = false;
    std::thread thread_;
};

Background& TheBackground()
{
    static Background background;
    return background;
}

int TilesAcross(int pixels, int tile)
{
    return (pixels + tile - 1) / tile;
}

}  // namespace

PixelsInProgress::PixelsInProgress(int width, int height, MakePart make)
    : width_(width),
      height_(height),
      tileColumns_(TilesAcross(width, TileWidth)),
      tileCount_(tileColumns_ * TilesAcross(height, TileHeight)),
      make_(std::move(make)),
      states_(new std::atomic<TileState>[static_cast<std::size_t>(tileCount_)])
{
    for (int tile = 0; tile < tileCount_; ++tile)
        states_[tile] = ToDo;
}

PixelsInProgress::Tiles PixelsInProgress::TilesOf(const Part& part) const
{
    const int left = std::clamp(part.Left, 0, width_), right = std::clamp(part.Right, 0, width_);
    const int top = std::clamp(part.Top, 0, height_), bottom = std::clamp(part.Bottom, 0, height_);
    if (left >= right || top >= bottom)
        return {0, 0, 0, 0};
    return {left / TileWidth, top / TileHeight, TilesAcross(right, TileWidth), TilesAcross(bottom, TileHeight)};
}

int PixelsInProgress::Claim(const Tiles& tiles, std::atomic<int>& next)
{
    const int across = tiles.Right - tiles.Left;
    const int count = across * (tiles.Bottom - tiles.Top);
    for (int i = next++; i < count; i = next++) {
        const int tile = (tiles.Top + i / across) * tileColumns_ + tiles.Left + i % across;
        TileState expected = ToDo;
        if (states_[tile].compare_exchange_strong(expected, Making))
            return tile;
    }
    return -1;
}

void PixelsInProgress::MakeTile(int tile)
{
    const int left = tile % tileColumns_ * TileWidth;
    const int top = tile / tileColumns_ * TileHeight;
    try {
        const OneThread oneThread;
        make_({left, top, std::min(left + TileWidth, width_), std::min(top + TileHeight, height_)});
    } catch (...) {
        {
            std::lock_guard lock(mutex_);
            states_[tile] = ToDo;
        }
        changed_.notify_all();
        throw;
    }
    {
        std::lock_guard lock(mutex_);
        states_[tile] = Made;
        // Once every pixel is made, what making them held (the source, the
        // picture's memory) is let go.
        if (++made_ == tileCount_)
            make_ = nullptr;
    }
    changed_.notify_all();
}

void PixelsInProgress::MakeTiles(const Tiles& tiles, bool stoppable)
{
    const int count = (tiles.Right - tiles.Left) * (tiles.Bottom - tiles.Top);
    if (count <= 0)
        return;
    std::atomic<int> next = 0;
    const int threads = std::min(imaging::SplitIntoBands(count * TileHeight, TileWidth).Threads, count);
    imaging::RunOnThreads(threads, [&] {
        for (int tile = 0; !(stoppable && stopped_) && (tile = Claim(tiles, next)) >= 0;)
            MakeTile(tile);
    });
}

void PixelsInProgress::WaitFor(const Part& part)
{
    const Tiles tiles = TilesOf(part);
    const auto anyIn = [&](TileState state) {
        for (int row = tiles.Top; row < tiles.Bottom; ++row)
            for (int column = tiles.Left; column < tiles.Right; ++column)
                if (states_[row * tileColumns_ + column] == state)
                    return true;
        return false;
    };
    for (;;) {
        MakeTiles(tiles, false);
        // Those made elsewhere are waited for; one whose making failed there
        // is to be made here.
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !anyIn(Making); });
        if (!anyIn(ToDo))
            return;
    }
}

void PixelsInProgress::MakeUntilStopped(const Part& first)
{
    try {
        MakeTiles(TilesOf(first), true);
        MakeTiles(TilesOf({0, 0, width_, height_}), true);
    } catch (...) {
        // What is left is made by the readers that need it.
    }
}

void PixelsInProgress::MakeInBackground(std::shared_ptr<PixelsInProgress> pixels, const Part& first)
{
    TheBackground().Add({std::move(pixels), first});
}

void PixelsInProgress::LetEveryPictureGo()
{
    TheBackground().LetEveryPictureGo();
}
