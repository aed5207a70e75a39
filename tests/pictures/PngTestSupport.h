#pragma once

// The ends a codec meets, made for tests: bytes from a vector that can fail
// to be read, rows into a vector that records what arrived and can refuse
// the picture, and a sink that can fail at a chosen write.

#include "pictures/Codecs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace png_test {

// Bytes of a vector, handed out in pieces of at most Piece bytes; reading
// past FailAt bytes throws as an unreadable file does.
class VectorSource : public pictures::ByteSource {
public:
    explicit VectorSource(std::vector<std::uint8_t> bytes, std::size_t failAt = SIZE_MAX)
        : bytes_(std::move(bytes)), failAt_(failAt) {}
    std::size_t Read(std::uint8_t* to, std::size_t size) override
    {
        if (at_ >= failAt_)
            throw pictures::CodecFailure{pictures::CodecFailure::ReadFailed};
        const std::size_t count = std::min({size, bytes_.size() - at_, Piece, failAt_ - at_});
        if (count > 0)
            std::memcpy(to, bytes_.data() + at_, count);
        at_ += count;
        return count;
    }
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    static constexpr std::size_t Piece = 4099;

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t failAt_;
    std::size_t at_ = 0;
};

// What Start throws when the picture is refused.
struct Refused : std::runtime_error {
    Refused() : std::runtime_error("refused") {}
};

// A picture in a vector, its rows padded by a few bytes so that nothing is
// written past a row unseen; records every Arrived.
class VectorDestination : public pictures::RowsDestination {
public:
    explicit VectorDestination(bool refuse = false) : refuse_(refuse) {}
    imaging::PixelRows Start(int width, int height) override
    {
        ++Starts;
        if (refuse_)
            throw Refused();
        Width = width;
        Height = height;
        Stride = 3 * width + Padding;
        Pixels.assign(static_cast<std::size_t>(Stride) * height, PaddingByte);
        return {Pixels.data(), Stride, width, height};
    }
    void Arrived(int rows) override { ArrivedRows.push_back(rows); }
    imaging::ConstPixelRows Rows() const { return {Pixels.data(), Stride, Width, Height}; }
    // Whether every row's padding is as Start left it.
    bool PaddingUntouched() const
    {
        for (int y = 0; y < Height; ++y)
            for (int i = 3 * Width; i < Stride; ++i)
                if (Pixels[static_cast<std::size_t>(Stride) * y + i] != PaddingByte)
                    return false;
        return true;
    }

    static constexpr int Padding = 5;
    static constexpr std::uint8_t PaddingByte = 0xA5;
    int Starts = 0;
    int Width = 0, Height = 0;
    std::ptrdiff_t Stride = 0;
    std::vector<std::uint8_t> Pixels;
    std::vector<int> ArrivedRows;

private:
    bool refuse_;
};

// Bytes into a vector; write number FailAt (counted from 0) and every one
// after it fail.
class VectorSink : public pictures::ByteSink {
public:
    explicit VectorSink(int failAt = -1) : failAt_(failAt) {}
    bool Write(const std::uint8_t* bytes, std::size_t size) override
    {
        const bool fails = failAt_ >= 0 && Writes >= failAt_;
        ++Writes;
        if (fails)
            return false;
        Bytes.insert(Bytes.end(), bytes, bytes + size);
        return true;
    }
    std::vector<std::uint8_t> Bytes;
    int Writes = 0;

private:
    int failAt_;
};

}  // namespace png_test
