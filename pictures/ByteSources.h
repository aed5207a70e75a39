#pragma once

// Where a decoder's bytes come from: an open regular file, read as the
// decoder asks for them, or bytes already in memory (a stream's, held whole
// first, since a decoder needs to know how many there are).

#include "pictures/Codecs.h"
#include "pictures/PixelBuffer.h"

#include <cstdint>
#include <span>
#include <vector>

// The most bytes of a stream that are held: as many as the largest picture
// takes at 8 bytes per pixel, which no file of a picture within the bound
// needs to exceed.
inline constexpr std::int64_t MaxStreamBytes = MaxPicturePixels * 8;

// The bytes of an open regular file of size bytes, from its start.
class FileByteSource final : public pictures::ByteSource {
public:
    FileByteSource(int fd, std::int64_t size) : fd_(fd), size_(size) {}
    std::size_t Read(std::uint8_t* to, std::size_t size) override;
    std::int64_t Size() const override { return size_; }

private:
    int fd_;
    std::int64_t size_;
    std::int64_t offset_ = 0;
};

// Bytes in memory, which must outlive the source.
class MemoryByteSource final : public pictures::ByteSource {
public:
    explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t Read(std::uint8_t* to, std::size_t size) override;
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

// Appends what fd yields to bytes until they hold size bytes or fd ends;
// whether it ended first. Throws pictures::CodecFailure{ReadFailed} when
// reading fails.
bool ReadStreamUpTo(int fd, std::vector<std::uint8_t>& bytes, std::int64_t size);
