// JPEG and PNG pictures decoded into a picture's own pixels while another
// thread has their memory backed ahead of the decoder: the same pixels and
// zero padding whether that thread runs, cannot be started, may not be used
// or cannot ask the system for the pages; memory that cannot be had is "Out
// of system resources".
#include "pictures/ByteSources.h"
#include "pictures/CodecReading.h"
#include "pictures/Exception.h"
#include "tests/imaging/ThreadLimit.h"
#include "tests/imaging/ThreadsRefused.h"
#include "tests/pictures/MemoryStreams.h"
#include "tests/platform/SystemSeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

namespace {

using memory_streams::MemoryDestination;
using memory_streams::MemorySink;
using memory_streams::MemorySource;

// Rows with padding, and more than the 2 MB from which pixel memory is a
// block of its own whose pages are backed apart.
constexpr int Width = 1001;
constexpr int Height = 1100;

using Encoder = bool (*)(const pictures::Encoding& picture, pictures::ByteSink& bytes);

struct Kind {
    const char* Name;
    Decoder Decode;
    Encoder Encode;
};
const Kind Kinds[] = {{"JPEG", pictures::DecodeJpeg, pictures::EncodeJpeg}, {"PNG", pictures::DecodePng, pictures::EncodePng}};

// A file of the kind holding a picture whose every row differs.
std::vector<std::uint8_t> FileOf(const Kind& kind)
{
    const std::ptrdiff_t stride = 3 * Width;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride) * Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < 3 * Width; ++x)
            pixels[static_cast<std::size_t>(stride) * y + x] = static_cast<std::uint8_t>(x / 3 * 5 + y * 3 + x % 3 * 80);
    MemorySink sink;
    EXPECT_TRUE(kind.Encode({{pixels.data(), stride, Width, Height}, nullptr, 90, {}}, sink));
    return sink.Written;
}

// The pixels the decoder gives straight into memory of a test's own.
std::vector<std::uint8_t> PixelsOf(const Kind& kind, const std::vector<std::uint8_t>& file)
{
    MemorySource source(file);
    MemoryDestination destination;
    kind.Decode(source, destination);
    return destination.Packed();
}

// The pixel bytes of a picture read into its own pixel memory, row by row;
// "padding" when a row's padding is not zero.
std::vector<std::uint8_t> ReadPixelsOf(const Kind& kind, const std::vector<std::uint8_t>& file)
{
    MemoryByteSource source(file);
    const PixelBuffer pixels = DecodeWithCodec(kind.Decode, source, kind.Name).Pixels;
    std::vector<std::uint8_t> packed;
    for (int y = 0; y < pixels.Height(); ++y) {
        const std::uint8_t* row = pixels.Rows().ScanLine(y);
        packed.insert(packed.end(), row, row + 3 * pixels.Width());
        for (std::ptrdiff_t i = 3 * pixels.Width(); i < pixels.Stride(); ++i)
            if (row[i] != 0)
                return {'p', 'a', 'd', 'd', 'i', 'n', 'g'};
    }
    return packed;
}

}  // namespace

TEST(DecodingInOrder, EveryWayOfHavingTheMemoryGivesTheSamePixels)
{
    const struct {
        const char* Way;
        std::function<std::vector<std::uint8_t>(const Kind&, const std::vector<std::uint8_t>&)> Read;
    } ways[] = {
        {"backed by a thread of its own", ReadPixelsOf},
        {"no thread can be started",
         [](const Kind& kind, const std::vector<std::uint8_t>& file) {
             const ThreadsRefused refused;
             return ReadPixelsOf(kind, file);
         }},
        {"in memory another picture left",
         [](const Kind& kind, const std::vector<std::uint8_t>& file) {
             // A released block is kept for the next picture of its size
             // while one of that size is in use.
             const PixelBuffer held(Width, Height);
             {
                 const PixelBuffer left(Width, Height);
                 std::fill_n(left.Data(), left.Bytes(), std::uint8_t{0xFF});
             }
             return ReadPixelsOf(kind, file);
         }},
        {"the system cannot be asked to back pages",
         [](const Kind& kind, const std::vector<std::uint8_t>& file) {
             const ReplacedSystemCalls replaced;
             System().PopulateMemory = [](void*, std::size_t) {
                 errno = EINVAL;
                 return -1;
             };
             return ReadPixelsOf(kind, file);
         }},
        {"one thread only",
         [](const Kind& kind, const std::vector<std::uint8_t>& file) {
             std::vector<std::uint8_t> pixels;
             WithThreadLimit(1, [&] { pixels = ReadPixelsOf(kind, file); });
             return pixels;
         }},
    };
    for (const Kind& kind : Kinds) {
        const std::vector<std::uint8_t> file = FileOf(kind);
        const std::vector<std::uint8_t> expected = PixelsOf(kind, file);
        ASSERT_EQ(expected.size(), std::size_t{3} * Width * Height) << kind.Name;
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(kind.Name) + ", " + way.Way);
            EXPECT_TRUE(way.Read(kind, file) == expected);
        }
    }
}

TEST(DecodingInOrder, MemoryThatCannotBeBackedIsOutOfSystemResources)
{
    for (const Kind& kind : Kinds) {
        SCOPED_TRACE(kind.Name);
        const std::vector<std::uint8_t> file = FileOf(kind);
        const ReplacedSystemCalls replaced;
        System().PopulateMemory = [](void*, std::size_t) {
            errno = ENOMEM;
            return -1;
        };
        std::string text;
        try {
            ReadPixelsOf(kind, file);
        } catch (const Exception& e) {
            text = e.Message();
        }
        EXPECT_EQ(text, "Out of system resources");
    }
}
