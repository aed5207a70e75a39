#pragma once

// The ends every codec test gives a codec: a source, a destination and a
// sink over memory, each able to fail on demand; and the reference tools
// run on files in a temporary folder.

#include "imaging/PixelRows.h"
#include "pictures/Codecs.h"
#include "pictures/FilledRows.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace memory_streams {

using Bytes = std::vector<std::uint8_t>;

// A file's bytes, handed out in pieces of at most Piece bytes; a pipe (size
// unknown) when AsPipe; failing once FailAt bytes have been read.
class MemorySource : public pictures::ByteSource {
public:
    explicit MemorySource(Bytes bytes) : bytes_(std::move(bytes)) {}

    std::size_t Piece = 1000;
    bool AsPipe = false;
    std::size_t FailAt = SIZE_MAX;

    std::size_t Read(std::uint8_t* to, std::size_t size) override
    {
        if (at_ >= FailAt)
            throw pictures::CodecFailure{pictures::CodecFailure::ReadFailed};
        const std::size_t count = std::min({size, Piece, bytes_.size() - at_, FailAt - at_});
        if (count > 0)
            std::memcpy(to, bytes_.data() + at_, count);
        at_ += count;
        return count;
    }
    std::int64_t Size() const override { return AsPipe ? -1 : static_cast<std::int64_t>(bytes_.size()); }

private:
    Bytes bytes_;
    std::size_t at_ = 0;
};

// What a destination's Start throws when it refuses a picture.
struct StartRefused {};

// A picture of 24-bit rows, each padded by a few bytes that no decoder may
// touch; records each Arrived. It refuses, besides when told to, a picture
// too large for a test's memory.
class MemoryDestination : public pictures::RowsDestination {
public:
    static constexpr std::uint8_t Padding = 0xA5;
    static constexpr int PaddingBytes = 5;

    bool Refuse = false;
    int Starts = 0;
    int Width = 0, Height = 0;
    std::vector<int> ArrivedRows;
    Bytes Pixels;

    imaging::PixelRows Start(int width, int height) override
    {
        ++Starts;
        if (Refuse || 1LL * width * height > 1LL << 26)
            throw StartRefused{};
        Width = width;
        Height = height;
        Pixels.assign(static_cast<std::size_t>(Stride()) * height, Padding);
        return {Pixels.data(), Stride(), width, height};
    }
    void Arrived(int rows) override
    {
        EXPECT_GT(rows, ArrivedRows.empty() ? 0 : ArrivedRows.back());
        EXPECT_LE(rows, Height);
        ArrivedRows.push_back(rows);
    }

    std::ptrdiff_t Stride() const { return std::ptrdiff_t{3} * Width + PaddingBytes; }
    imaging::ConstPixelRows Rows() const { return {Pixels.data(), Stride(), Width, Height}; }
    // Whether every row's padding is as Start left it.
    bool PaddingUntouched() const
    {
        for (int y = 0; y < Height; ++y)
            for (int i = 0; i < PaddingBytes; ++i)
                if (Pixels[static_cast<std::size_t>(Stride() * y + 3 * Width + i)] != Padding)
                    return false;
        return true;
    }
    // The pixels without the padding, row after row; the padding checked.
    Bytes Packed() const
    {
        EXPECT_TRUE(PaddingUntouched());
        Bytes packed;
        for (int y = 0; y < Height; ++y) {
            const std::uint8_t* row = Pixels.data() + Stride() * y;
            packed.insert(packed.end(), row, row + 3 * Width);
        }
        return packed;
    }
};

// Bytes written into memory, every write counted; write number FailOnWrite
// (from 1) and every one after it fail.
class MemorySink : public pictures::ByteSink {
public:
    Bytes Written;
    int Writes = 0;
    int FailOnWrite = INT_MAX;

    bool Write(const std::uint8_t* bytes, std::size_t size) override
    {
        if (++Writes >= FailOnWrite)
            return false;
        Written.insert(Written.end(), bytes, bytes + size);
        return true;
    }
};

// FNV-1a of 64 bits over bytes.
inline std::uint64_t Fnv1a(const Bytes& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (std::uint8_t byte : bytes)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// A picture made by code: smooth gradients with a little noise, as a photo
// has, blue first.
struct TestPicture {
    int Width, Height;
    Bytes Pixels;  // 3 * Width a row, no padding

    TestPicture(int width, int height) : Width(width), Height(height), Pixels(std::size_t{3} * width * height)
    {
        unsigned noise = 12345;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                noise = noise * 1103515245 + 12345;
                std::uint8_t* pixel = &Pixels[(std::size_t{1} * y * width + x) * 3];
                const int wobble = static_cast<int>((noise >> 16) % 9) - 4;
                pixel[0] = static_cast<std::uint8_t>(std::clamp(x * 255 / std::max(1, width - 1) + wobble, 0, 255));
                pixel[1] = static_cast<std::uint8_t>(std::clamp(y * 255 / std::max(1, height - 1) + wobble, 0, 255));
                pixel[2] = static_cast<std::uint8_t>((x * 7 + y * 13) % 256);
            }
    }
    imaging::ConstPixelRows Rows() const { return {Pixels.data(), std::ptrdiff_t{3} * Width, Width, Height}; }
};

inline Bytes ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A binary PPM (P6, 8 bits) of pixels blue first, and back.
inline Bytes PpmOf(int width, int height, const Bytes& bgr)
{
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    Bytes ppm(header.begin(), header.end());
    for (std::size_t i = 0; i < bgr.size(); i += 3)
        ppm.insert(ppm.end(), {bgr[i + 2], bgr[i + 1], bgr[i]});
    return ppm;
}

struct PpmPicture {
    int Width = 0, Height = 0;
    Bytes Pixels;  // blue first
};

// An 8- or 16-bit PPM; 16-bit samples rounded to 8 bits as the readers
// round them.
inline PpmPicture ReadPpm(const std::filesystem::path& path)
{
    const Bytes bytes = ReadFileBytes(path);
    PpmPicture picture;
    int maximum = 0, used = 0;
    if (bytes.size() < 2 || std::sscanf(reinterpret_cast<const char*>(bytes.data()), "P6 %d %d %d%n", &picture.Width,
                                        &picture.Height, &maximum, &used) != 3
        || (maximum != 255 && maximum != 65535)) {
        ADD_FAILURE() << "not a PPM of 8 or 16 bits: " << path;
        return {};
    }
    const std::size_t sampleBytes = maximum == 255 ? 1 : 2;
    const std::size_t at = static_cast<std::size_t>(used) + 1;
    const std::size_t size = std::size_t{3} * picture.Width * picture.Height * sampleBytes;
    if (bytes.size() < at + size) {
        ADD_FAILURE() << "PPM cut short: " << path;
        return {};
    }
    const auto level = [&](std::size_t i) {
        return sampleBytes == 1 ? bytes[i] : static_cast<std::uint8_t>(((bytes[i] << 8 | bytes[i + 1]) + 128) / 257);
    };
    for (std::size_t i = at; i < at + size; i += 3 * sampleBytes)
        picture.Pixels.insert(picture.Pixels.end(), {level(i + 2 * sampleBytes), level(i + sampleBytes), level(i)});
    return picture;
}

// A folder of its own for one test, removed after it.
class ToolFolder {
public:
    ToolFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "bmplab-codec-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "no temporary folder";
        path_ = pattern;
    }
    ~ToolFolder() { std::filesystem::remove_all(path_); }
    ToolFolder(const ToolFolder&) = delete;
    ToolFolder& operator=(const ToolFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Runs a command in the folder, its output out of sight; true when it
    // succeeded.
    bool Run(const std::string& command) const
    {
        const std::string line = "cd '" + path_.string() + "' && (" + command + ") >/dev/null 2>&1";
        return std::system(line.c_str()) == 0;
    }

private:
    std::filesystem::path path_;
};

// A picture made by code as in.png in the folder, for the reference tools
// (with alpha when asked).
inline void WritePng(const ToolFolder& folder, const TestPicture& picture, bool alpha = false)
{
    WriteFileBytes(folder / "in.ppm", PpmOf(picture.Width, picture.Height, picture.Pixels));
    // Alpha from a gradient, with the colour under it kept as it was.
    const std::string withAlpha = alpha ? " -alpha set -channel A -fx 'i/w' +channel" : "";
    ASSERT_TRUE(folder.Run("convert in.ppm" + withAlpha + " in.png"));
}

// picture as a reference tool writes it: command run on in.png in a folder
// of its own, and the bytes of the file it writes, named written.
inline Bytes EncodedByTool(const TestPicture& picture, const std::string& command, const std::string& written)
{
    const ToolFolder folder;
    WritePng(folder, picture);
    if (!folder.Run(command)) {
        ADD_FAILURE() << "failed: " << command;
        return {};
    }
    return ReadFileBytes(folder / written);
}

// Decodes bytes with decode into a new destination.
template <typename Decode>
MemoryDestination Decoded(Decode decode, const Bytes& bytes, pictures::DecodedFacts* facts = nullptr)
{
    MemorySource source(bytes);
    MemoryDestination destination;
    const pictures::DecodedFacts found = decode(source, destination);
    if (facts)
        *facts = found;
    return destination;
}

// The largest difference between two pictures' levels, or 256 when their
// sizes differ.
inline int LargestDifference(const Bytes& a, const Bytes& b)
{
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(int{a[i]} - int{b[i]}));
    return largest;
}

// Writes what fd 2 receives while it lives into a file, and gives it back.
class CapturedStandardError {
public:
    CapturedStandardError() : saved_(dup(2))
    {
        std::fflush(stderr);
        file_ = std::tmpfile();
        dup2(fileno(file_), 2);
    }
    ~CapturedStandardError()
    {
        Release();
        std::fclose(file_);
    }
    std::string Text()
    {
        Release();
        std::string text;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }

private:
    void Release()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    int saved_;
    std::FILE* file_;
};

// What decoding file with decode throws, with nothing printed.
template <typename Decode>
pictures::CodecFailure::Reason FailureOf(Decode decode, const Bytes& file, MemoryDestination& destination)
{
    CapturedStandardError printed;
    MemorySource source(file);
    pictures::CodecFailure::Reason reason{};
    try {
        decode(source, destination);
        ADD_FAILURE() << "decoded";
    } catch (const pictures::CodecFailure& failure) {
        reason = failure.What;
    }
    EXPECT_EQ(printed.Text(), "");
    return reason;
}

// A destination's refusal and a source's failure after each of failAt bytes
// come out of decoding file with decode as they are.
template <typename Decode>
void ExpectTheEndsFailuresPassThrough(Decode decode, const Bytes& file, std::initializer_list<std::size_t> failAt)
{
    MemoryDestination refusing;
    refusing.Refuse = true;
    MemorySource source(file);
    EXPECT_THROW(decode(source, refusing), StartRefused);
    for (std::size_t at : failAt) {
        SCOPED_TRACE("failing after " + std::to_string(at) + " bytes");
        MemorySource failing(file);
        failing.FailAt = at;
        MemoryDestination destination;
        try {
            decode(failing, destination);
            ADD_FAILURE() << "decoded";
        } catch (const pictures::CodecFailure& failure) {
            EXPECT_EQ(failure.What, pictures::CodecFailure::ReadFailed);
        }
    }
}

}  // namespace memory_streams
