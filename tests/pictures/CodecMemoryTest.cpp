// The TIFF, WebP and HEIF codecs when memory runs short at each of their
// allocations in turn: a failure that says so, never a crash or another
// error, and nothing left allocated (the sanitized build checks that).
// libtiff's and libwebp's own memory comes from malloc, which this does not
// reach.
#include "tests/pictures/MemoryStreams.h"
#include "tests/platform/AllocationFault.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

using namespace memory_streams;
using pictures::CodecFailure;

namespace {

struct ShortMemoryCase {
    const char* Name;
    const char* Command;  // in.png to out
    std::function<pictures::DecodedFacts(pictures::ByteSource&, pictures::RowsDestination&)> Decode;
    // How many allocations may fail in turn; -1: each until the picture
    // decodes. libheif loses memory when one of its own allocations fails
    // (LeakSanitizer finds heif_context_alloc's, heif_image_create's and
    // libaom's) and reports some as other errors (an unsupported feature),
    // so only the first allocation, the file's bytes, fails there.
    long Failing;
};

class ShortMemory : public testing::TestWithParam<ShortMemoryCase> {};

TEST_P(ShortMemory, EachAllocationThatFailsIsOutOfResources)
{
    const TestPicture picture(40, 30);
    ToolFolder folder;
    WriteFileBytes(folder / "in.ppm", PpmOf(picture.Width, picture.Height, picture.Pixels));
    ASSERT_TRUE(folder.Run(std::string("convert in.ppm in.png && ") + GetParam().Command));
    const Bytes file = ReadFileBytes(folder / "out");
    int outOfResources = 0;
    for (long allowed = 0;; ++allowed) {
        SCOPED_TRACE(allowed);
        MemorySource source(file);
        MemoryDestination destination;
        destination.ArrivedRows.reserve(64);
        bool decoded = false, failed = false;
        CodecFailure::Reason reason = CodecFailure::Invalid;
        {
            AllocationFault fault(allowed);
            try {
                GetParam().Decode(source, destination);
                decoded = true;
            } catch (const CodecFailure& failure) {
                reason = failure.What;
            }
            failed = fault.Failed();
        }
        if (decoded) {
            EXPECT_FALSE(failed);
            break;
        }
        EXPECT_TRUE(failed);
        EXPECT_EQ(reason, CodecFailure::OutOfResources);
        ++outOfResources;
        if (allowed + 1 == GetParam().Failing)
            break;
        ASSERT_LT(allowed, 1000);
    }
    EXPECT_GT(outOfResources, 0);
}

const ShortMemoryCase Cases[] = {
    {"tiffLzw", "convert in.png -compress lzw out.tif && mv out.tif out", pictures::DecodeTiff, -1},
    {"tiffPalette", "convert in.png -type Palette out.tif && mv out.tif out", pictures::DecodeTiff, -1},
    {"tiffCmyk", "convert in.png -colorspace CMYK out.tif && mv out.tif out", pictures::DecodeTiff, -1},
    {"webpLossy", "cwebp -quiet in.png -o out", pictures::DecodeWebp, -1},
    {"heic", "heif-enc -q 50 in.png -o out", pictures::DecodeHeif, 1},
    {"avif", "avifenc -s 8 in.png -o out", pictures::DecodeHeif, 1},
};

INSTANTIATE_TEST_SUITE_P(Codecs, ShortMemory, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CodecMemory, AnEncoderWhoseMemoryRunsShortFails)
{
    const TestPicture picture(40, 30);
    for (long allowed = 0; allowed < 3; ++allowed) {
        MemorySink sink;
        sink.Written.reserve(1 << 16);
        AllocationFault fault(allowed);
        EXPECT_FALSE(pictures::EncodeTiff({picture.Rows(), nullptr, -1, {}}, sink));
    }
}

// A sink that throws: what it throws comes out of the WebP encoder, which
// does not unwind through libwebp.
struct ThrowingSink : pictures::ByteSink {
    bool Write(const std::uint8_t*, std::size_t) override { throw std::bad_alloc(); }
};

TEST(CodecMemory, WhatAWebpSinkThrowsComesOutOfTheEncoder)
{
    const TestPicture picture(40, 30);
    ThrowingSink sink;
    EXPECT_THROW(pictures::EncodeWebp({picture.Rows(), nullptr, -1, {}}, sink), std::bad_alloc);
}

}  // namespace
