#pragma once

// Where the codecs' tests take bytes from and put rows and bytes: vectors,
// each able to fail on demand.

#include "pictures/Codecs.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace codec_test {

// The bytes of a vector, in reads of at most Part bytes; reading past
// FailAt throws as an unreadable file does. SizeKnown off stands for a pipe.
struct VectorSource : pictures::ByteSource {
    explicit VectorSource(std::vector<std::uint8_t> bytes) : Bytes(std::move(bytes)) {}

    std::size_t Read(std::uint8_t* to, std::size_t size) override
    {
        const std::size_t count = std::min({size, Part, Bytes.size() - At});
        if (At + count > FailAt)
            throw pictures::CodecFailure{pictures::CodecFailure::ReadFailed};
        std::copy_n(Bytes.begin() + static_cast<std::ptrdiff_t>(At), count, to);
        At += count;
        return count;
    }
    std::int64_t Size() const override { return SizeKnown ? static_cast<std::int64_t>(Bytes.size()) : -1; }

    std::vector<std::uint8_t> Bytes;
    std::size_t At = 0;
    std::size_t Part = SIZE_MAX;
    std::size_t FailAt = SIZE_MAX;
    bool SizeKnown = true;
};

// Start refused, as when the picture is beyond the bound.
struct StartRefused {};

// Rows in a vector, each padded with Padding bytes of PadByte that no
// decoder may touch; records every Arrived.
struct VectorDestination : pictures::RowsDestination {
    static constexpr int Padding = 5;
    static constexpr std::uint8_t PadByte = 0xA5;

    imaging::PixelRows Start(int width, int height) override
    {
        ++Starts;
        if (Refuse)
            throw StartRefused{};
        Width = width;
        Height = height;
        Stride = 3 * width + Padding;
        Pixels.assign(static_cast<std::size_t>(Stride) * height, PadByte);
        return {Pixels.data(), Stride, width, height};
    }
    void Arrived(int rows) override { Arrivals.push_back(rows); }

    // The pixel bytes without the padding, row by row.
    std::vector<std::uint8_t> Packed() const
    {
        std::vector<std::uint8_t> packed;
        for (int y = 0; y < Height; ++y)
            packed.insert(packed.end(), Pixels.begin() + Stride * y, Pixels.begin() + Stride * y + 3 * Width);
        return packed;
    }
    bool PaddingUntouched() const
    {
        for (int y = 0; y < Height; ++y)
            for (int i = 3 * Width; i < Stride; ++i)
                if (Pixels[static_cast<std::size_t>(Stride) * y + i] != PadByte)
                    return false;
        return true;
    }
    imaging::ConstPixelRows Rows() const { return {Pixels.data(), Stride, Width, Height}; }

    bool Refuse = false;
    int Starts = 0;
    int Width = 0, Height = 0;
    std::ptrdiff_t Stride = 0;
    std::vector<std::uint8_t> Pixels;
    std::vector<int> Arrivals;
};

// The bytes written, every write counted; write number FailOnWrite (from 1)
// and every one after it fail.
struct VectorSink : pictures::ByteSink {
    bool Write(const std::uint8_t* bytes, std::size_t size) override
    {
        if (++Writes >= FailOnWrite)
            return false;
        Bytes.insert(Bytes.end(), bytes, bytes + size);
        return true;
    }

    std::vector<std::uint8_t> Bytes;
    int Writes = 0;
    int FailOnWrite = INT32_MAX;
};

// FNV-1a of 64 bits over bytes.
inline std::uint64_t Fnv1a(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

}  // namespace codec_test
