/*
 * Hands a decoder's rows to readers as they arrive. Start publishes the buffer and a
 * PixelsInProgress whose wait blocks in Arrival::WaitFor. Arrived, Succeeded, Failed and Abandon
 * each change the shared Arrival under its mutex, then wake every waiter. Every member that other
 * threads read is guarded by that mutex.
 */
#include "pictures/ArrivingPixels.h"

#include "pictures/Exception.h"

std::atomic<void (*)(int rows)> ArrivingPixels::BeforeArrival = nullptr;

ArrivingPixels::ArrivingPixels() : arrival_(std::make_shared<Arrival>()) {}

void ArrivingPixels::Arrival::WaitFor(int bottom, int height)
{
    std::unique_lock lock(Mutex);
    // A final row wins over abandoning or failure, so a reader whose rows are done still returns.
    // Example: with height 100, bottom 40 returns once Rows reaches 40, but bottom 100 returns
    // only once Whole is set.
    const auto final = [&] { return Whole || (bottom < height && Rows >= bottom); };
    Changed.wait(lock, [&] { return final() || Abandoned || Failure; });
    if (final())
        return;
    if (Abandoned)
        throw ArrivingPixels::Abandoned();
    std::rethrow_exception(Failure);
}

imaging::PixelRows ArrivingPixels::Start(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw pictures::CodecFailure{pictures::CodecFailure::Invalid};
    auto pixels = std::make_shared<PixelBuffer>(width, height);
    pixels->ClearPadding();
    auto made = std::make_shared<PixelsInProgress>(
        width, height, [arrival = arrival_, height](const PixelsInProgress::Part& part) {
            arrival->WaitFor(part.Bottom, height);
        });
    const std::lock_guard lock(arrival_->Mutex);
    height_ = height;
    pixels_ = std::move(pixels);
    made_ = std::move(made);
    return pixels_->Rows();
}

void ArrivingPixels::Orientation(int orientation)
{
    const std::lock_guard lock(arrival_->Mutex);
    // Any other orientation means the picture is turned after decoding, which keeps Started false.
    upright_ = orientation == 1;
}

void ArrivingPixels::Arrived(int rows)
{
    if (const auto before = BeforeArrival.load())
        before(rows);
    {
        const std::lock_guard lock(arrival_->Mutex);
        // Throwing here is what stops the decoder once a reader abandons the picture.
        if (arrival_->Abandoned)
            throw Abandoned();
        arrival_->Rows = rows;
    }
    // Notifying after the lock is released lets woken readers take the mutex at once.
    arrival_->Changed.notify_all();
}

void ArrivingPixels::Succeeded()
{
    {
        const std::lock_guard lock(arrival_->Mutex);
        // Setting Rows to the full height makes RowsArrived report every row once decoding
        // succeeds.
        arrival_->Rows = height_;
        arrival_->Whole = true;
    }
    arrival_->Changed.notify_all();
}

void ArrivingPixels::Failed(std::exception_ptr failure)
{
    {
        const std::lock_guard lock(arrival_->Mutex);
        arrival_->Failure = std::move(failure);
    }
    arrival_->Changed.notify_all();
}

void ArrivingPixels::Abandon()
{
    {
        const std::lock_guard lock(arrival_->Mutex);
        arrival_->Abandoned = true;
    }
    arrival_->Changed.notify_all();
}

bool ArrivingPixels::Started() const
{
    const std::lock_guard lock(arrival_->Mutex);
    return upright_ && pixels_ != nullptr;
}

std::shared_ptr<PixelBuffer> ArrivingPixels::Pixels() const
{
    const std::lock_guard lock(arrival_->Mutex);
    return pixels_;
}

std::shared_ptr<PixelsInProgress> ArrivingPixels::Made() const
{
    const std::lock_guard lock(arrival_->Mutex);
    return made_;
}

int ArrivingPixels::RowsArrived() const
{
    const std::lock_guard lock(arrival_->Mutex);
    return arrival_->Rows;
}
