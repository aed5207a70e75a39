#pragma once

#include "imaging/PixelRows.h"

#include <cstddef>
#include <cstdint>

// The largest picture that is read or made, in pixels (32768 x 32768, or a
// 200-megapixel photo with room to spare).
inline constexpr long long MaxPicturePixels = 1LL << 30;

// The bytes of one row of a 24-bit picture: 3 per pixel, padded to a
// multiple of 4, as bitmap files store their rows.
inline std::ptrdiff_t RowBytes(long long width)
{
    return static_cast<std::ptrdiff_t>((width * 3 + 3) & ~3LL);
}

// Raises "Out of system resources" when a picture of width x height pixels
// lies beyond MaxPicturePixels.
void CheckPictureSize(long long width, long long height);

// When the system backs the pages of new pixel memory with memory of its
// own: at once, spread over the cores an operation may use (Now), or as they
// are first written or BackPixelPages asks for them (Later).
enum class Backing { Now, Later };

// Has the system back the whole pages among bytes bytes from from, now;
// raises "Out of system resources" when it cannot. What they hold stays.
void BackPixelPages(std::uint8_t* from, std::size_t bytes);
// Asks the system to back them without touching them, so that other threads
// may be writing into them meanwhile; false when it cannot or cannot be
// asked.
bool AskToBackPixelPages(std::uint8_t* from, std::size_t bytes);

// A block of memory for pixels, aligned so that a system that backs memory
// with large pages by its own policy can back all of it. Move only; given
// back when destroyed.
class PixelMemory {
public:
    PixelMemory() = default;
    // At least bytes bytes, of undefined contents. Raises "Out of system
    // resources" when that is more than the system reports available or the
    // memory cannot be had.
    explicit PixelMemory(std::size_t bytes, Backing backing = Backing::Now);
    PixelMemory(PixelMemory&& other) noexcept;
    PixelMemory& operator=(PixelMemory&& other) noexcept;
    ~PixelMemory();

    std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// The pixels of a 24-bit picture, Width x Height: rows top first, each
// RowBytes(Width) apart, the padding after 3 * Width bytes zero.
class PixelBuffer {
public:
    PixelBuffer() = default;
    // Room for width x height pixels (both at least 1), of undefined
    // contents. Raises "Out of system resources" when the picture lies
    // beyond MaxPicturePixels or its memory cannot be had.
    PixelBuffer(int width, int height, Backing backing = Backing::Now);
    // Takes memory that holds at least RowBytes(width) * height bytes.
    PixelBuffer(PixelMemory memory, int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::ptrdiff_t Stride() const { return RowBytes(width_); }
    std::uint8_t* Data() const { return memory_.Data(); }
    std::size_t Bytes() const { return static_cast<std::size_t>(Stride()) * height_; }
    imaging::PixelRows Rows() const { return {memory_.Data(), Stride(), width_, height_}; }

    // Has the system back the memory of rows first to last - 1 now (see
    // BackPixelPages).
    void BackRows(int first, int last) const { BackPixelPages(Data() + Stride() * first, Stride() * (last - first)); }
    // Asks for the same without touching them (see AskToBackPixelPages).
    bool AskToBackRows(int first, int last) const
    {
        return AskToBackPixelPages(Data() + Stride() * first, Stride() * (last - first));
    }

    // Sets the padding bytes of every row to zero.
    void ClearPadding() { ClearPadding(0, height_); }
    // Sets the padding bytes of rows first to last - 1 to zero.
    void ClearPadding(int first, int last);

private:
    PixelMemory memory_;
    int width_ = 0;
    int height_ = 0;
};
