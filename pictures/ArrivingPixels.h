#pragma once

// The pixels of a picture read from its file on a thread of its own, handed
// out as soon as its size is known: its decoder fills them top first, and a
// reader of rows that have not arrived yet waits for them (through
// PixelsInProgress, as a reader of a result still being made does).

#include "pictures/Codecs.h"
#include "pictures/PixelBuffer.h"
#include "pictures/PixelsInProgress.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

class ArrivingPixels final : public pictures::RowsDestination {
public:
    ArrivingPixels();

    // On the decoder's thread. Start has the pixels as PixelsDestination
    // does; Arrived raises Abandoned once the picture is abandoned, which
    // ends the decoding.
    void Orientation(int orientation) override;
    imaging::PixelRows Start(int width, int height) override;
    void Arrived(int rows) override;
    // Once the decoding ended: every row is final, or none will come, for
    // failure (which the readers still waiting then raise).
    void Succeeded();
    void Failed(std::exception_ptr failure);

    // On any thread. No one reads the picture any more: the decoding stops
    // at its next rows, and the readers still waiting raise Abandoned.
    void Abandon();
    struct Abandoned {};

    // Whether the pixels are had and their rows arrive in their place (a
    // picture turned upright after decoding arrives whole instead); then
    // the pixels and the record of those made that a reader waits on.
    bool Started() const;
    std::shared_ptr<PixelBuffer> Pixels() const;
    std::shared_ptr<PixelsInProgress> Made() const;
    // The rows that are final so far, top first; none before Start.
    int RowsArrived() const;

    // For tests: called on the decoder's thread with the rows that are
    // final each time more arrive, before anyone is told of them, so that
    // a test can hold the decoding at a row of its choosing.
    static std::atomic<void (*)(int rows)> BeforeArrival;

private:
    // What the readers wait on, apart from the pixels themselves so that
    // PixelsInProgress, which holds it, does not hold itself.
    struct Arrival {
        std::mutex Mutex;
        std::condition_variable Changed;
        int Rows = 0;
        bool Whole = false;
        bool Abandoned = false;
        std::exception_ptr Failure;
        // Returns once rows 0 to bottom - 1 are final; the last row only
        // once the decoding succeeded, since the end of a file can still
        // make it no complete picture.
        void WaitFor(int bottom, int height);
    };

    std::shared_ptr<Arrival> arrival_;
    bool upright_ = true;
    int height_ = 0;
    std::shared_ptr<PixelBuffer> pixels_;
    std::shared_ptr<PixelsInProgress> made_;
};
