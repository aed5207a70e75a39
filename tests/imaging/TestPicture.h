#pragma once

#include "imaging/PixelRows.h"

#include <array>
#include <cstdint>
#include <vector>

// A small picture built in a test. Rows carry a few bytes of padding, filled
// with a marker, so that a test can see that nothing touched them.
class TestPicture {
public:
    static constexpr std::uint8_t PaddingMarker = 0xA5;
    using Bgr = std::array<std::uint8_t, 3>;

    TestPicture(int width, int height, Bgr fill = {0, 0, 0})
        : width_(width), height_(height), stride_(width * 3 + 5),
          bytes_(static_cast<std::size_t>(stride_) * height, PaddingMarker)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Set(x, y, fill);
    }

    imaging::PixelRows Rows() { return {bytes_.data(), stride_, width_, height_}; }

    void Set(int x, int y, Bgr bgr)
    {
        std::uint8_t* p = &bytes_[static_cast<std::size_t>(y) * stride_ + 3 * x];
        p[0] = bgr[0];
        p[1] = bgr[1];
        p[2] = bgr[2];
    }
    // Sets blue, green and red to one level.
    void SetGray(int x, int y, std::uint8_t v) { Set(x, y, {v, v, v}); }

    Bgr At(int x, int y) const
    {
        const std::uint8_t* p = &bytes_[static_cast<std::size_t>(y) * stride_ + 3 * x];
        return {p[0], p[1], p[2]};
    }
    std::uint8_t Blue(int x, int y) const { return At(x, y)[0]; }

    bool PaddingIntact() const
    {
        for (int y = 0; y < height_; ++y)
            for (int i = width_ * 3; i < stride_; ++i)
                if (bytes_[static_cast<std::size_t>(y) * stride_ + i] != PaddingMarker)
                    return false;
        return true;
    }

    // Every byte, padding included.
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_, height_, stride_;
    std::vector<std::uint8_t> bytes_;
};

// Pseudo-random pixels from seed, the padding left as it is.
inline TestPicture NoisyPicture(int width, int height, std::uint32_t seed)
{
    TestPicture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            picture.Set(x, y, {static_cast<std::uint8_t>(seed >> 24), static_cast<std::uint8_t>(seed >> 16),
                               static_cast<std::uint8_t>(seed >> 8)});
        }
    return picture;
}
