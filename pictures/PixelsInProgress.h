#pragma once

#include "imaging/PixelRows.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

// The pixels of a picture that are made after the picture is handed out, in
// tiles. Each tile is made once: by the background (MakeInBackground), or by
// the first reader that needs it before the background came to it (WaitFor).
// Readers wait only for the pixels they read.
class PixelsInProgress {
public:
    using Part = imaging::PicturePart;
    // Makes the pixels of a part; it may be called on any thread, for
    // different parts at once.
    using MakePart = std::function<void(const Part& part)>;

    // A picture of width x height pixels, none of them made yet.
    PixelsInProgress(int width, int height, MakePart make);

    // Returns once the pixels of part (clipped to the picture) are made.
    // Tiles among them that no one is making yet are made here (on this
    // thread and, for many pixels, more); those being made elsewhere are
    // waited for. Raises what making them raises.
    void WaitFor(const Part& part);

    // Hands the pixels to the background, which makes those of first first,
    // then the rest, on every core the process may use, until every pixel is
    // made or Stop is called. When no background thread can be started, the
    // pixels are made by their readers.
    static void MakeInBackground(std::shared_ptr<PixelsInProgress> pixels, const Part& first);

    // What the background runs: makes the pixels of first, then the rest,
    // until every pixel is made or Stop is called. A failure is left to the
    // readers of what is not made.
    void MakeUntilStopped(const Part& first);

    // No more pixels are made in the background: no one will read them.
    void Stop() { stopped_ = true; }
    bool Stopped() const { return stopped_; }

    // Stops making pixels in the background and returns once it has let go
    // of every picture (it ends the part it is making): a new result then has
    // every core, and the memory of those no one holds. What a picture still
    // shown lacks is made by its readers.
    static void LetEveryPictureGo();

private:
    enum TileState : std::uint8_t { ToDo, Making, Made };
    // Tiles Left to Right - 1 of tile rows Top to Bottom - 1.
    using Tiles = Part;

    Tiles TilesOf(const Part& part) const;
    // Claims a tile of tiles that no one makes yet, taking turns through
    // next; -1 when none is left.
    int Claim(const Tiles& tiles, std::atomic<int>& next);
    // Makes a claimed tile; a failure leaves it to be made again, and is
    // raised.
    void MakeTile(int tile);
    // Claims and makes tiles until none of tiles is left, or the pixels are
    // stopped when stoppable, on as many threads as so many pixels gain from.
    void MakeTiles(const Tiles& tiles, bool stoppable);

    const int width_, height_;
    const int tileColumns_;  // across the picture
    const int tileCount_;
    MakePart make_;
    std::unique_ptr<std::atomic<TileState>[]> states_;
    int made_ = 0;
    std::atomic<bool> stopped_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
};
