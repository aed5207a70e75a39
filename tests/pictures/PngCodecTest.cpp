// PNG files through the codec library: every colour type and depth decodes
// to its pinned pixels, rows arrive top first, a broken or hostile file is
// refused with the right reason before its pixels are allocated, and what is
// written decodes back exactly, the same bytes on any number of threads.
#include "pictures/FilledRows.h"
#include "tests/imaging/ThreadLimit.h"
#include "tests/imaging/ThreadsRefused.h"
#include "tests/pictures/PngPictures.h"
#include "tests/pictures/MemoryStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

using namespace png_pictures;
using memory_streams::MemoryDestination;
using memory_streams::MemorySink;
using memory_streams::MemorySource;
using memory_streams::ExpectTheEndsFailuresPassThrough;
using pictures::CodecFailure;

// The reason decoding bytes fails with, or none when it succeeds.
std::optional<CodecFailure::Reason> DecodeFailure(const Bytes& bytes, MemoryDestination& destination)
{
    MemorySource source(bytes);
    try {
        pictures::DecodePng(source, destination);
        return std::nullopt;
    } catch (const CodecFailure& failure) {
        return failure.What;
    }
}

// A 1 x 1 gray PNG whose header claims width x height, its checksum left
// as it was: the claim is refused before the checksum is seen.
Bytes Claiming(std::uint32_t width, std::uint32_t height)
{
    Bytes bytes = PngFile(1, 1, 8, Gray, {0});
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        bytes[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    return bytes;
}

}  // namespace

TEST(PngCodec, EveryKindOfPngDecodesToItsPinnedPixelsAndItsRowsArriveTopFirst)
{
    for (const PngPicture& picture : PngPictures()) {
        SCOPED_TRACE(picture.Name);
        MemorySource source(picture.File);
        MemoryDestination destination;
        const pictures::DecodedFacts facts = pictures::DecodePng(source, destination);
        const PinnedPixels& pin = CodecPixelsOf(picture.Name);
        EXPECT_EQ(destination.Width, pin.Width);
        EXPECT_EQ(destination.Height, pin.Height);
        EXPECT_EQ(HashOfRows(destination.Rows()), pin.Hash);
        EXPECT_TRUE(destination.PaddingUntouched());
        EXPECT_EQ(destination.ArrivedRows, std::vector<int>{pin.Height});
        EXPECT_TRUE(facts.ColourProfile.empty());
    }
}

TEST(PngCodec, AnIndexPastAShortPaletteIsBlack)
{
    const Bytes palette = PaletteOf(3);
    MemorySource source(PngFile(4, 1, 2, Palette, {0, 3, 2, 1}, WithPalette(palette)));
    MemoryDestination destination;
    pictures::DecodePng(source, destination);
    const std::uint8_t* row = destination.Rows().ScanLine(0);
    EXPECT_EQ(Bytes(row, row + 12), Bytes({palette[2], palette[1], palette[0], 0, 0, 0, palette[8], palette[7],
                                           palette[6], palette[5], palette[4], palette[3]}));
}

TEST(PngCodec, ATallPictureArrivesInPartsTopFirst)
{
    const int width = 1000, height = 1200;
    MemorySource source(PngFile(width, height, 8, Rgb, Walk(std::size_t{3} * width * height, 8)));
    MemoryDestination destination;
    pictures::DecodePng(source, destination);
    const std::vector<int>& arrived = destination.ArrivedRows;
    ASSERT_GT(arrived.size(), 2u);
    EXPECT_TRUE(std::is_sorted(arrived.begin(), arrived.end()));
    EXPECT_EQ(std::adjacent_find(arrived.begin(), arrived.end()), arrived.end());
    EXPECT_EQ(arrived.back(), height);
}

TEST(PngCodec, TheColourProfileComesAlong)
{
    Extras extras;
    extras.Iccp = IccpBody(SmallRgbProfile());
    MemorySource source(PngFile(3, 2, 8, Rgb, Walk(18, 8), extras));
    MemoryDestination destination;
    EXPECT_EQ(pictures::DecodePng(source, destination).ColourProfile, SmallRgbProfile());
}

// A file that is no complete PNG, or claims more than it can hold, is
// refused; a claim its bytes cannot hold, or one beyond the bound, before
// the picture is asked for.
TEST(PngCodec, ABrokenOrHostileFileIsRefusedWithItsReason)
{
    const Bytes whole = PngFile(40, 30, 8, Rgba, Walk(4 * 40 * 30, 8, 1));
    const auto cut = [&](std::size_t size) { return Bytes(whole.begin(), whole.begin() + size); };
    const auto corrupted = [&](std::size_t at) {
        Bytes bytes = whole;
        bytes[at] ^= 0x40;
        return bytes;
    };
    const std::size_t iend = 12;  // the end chunk: length, type, checksum
    struct Case {
        const char* Name;
        Bytes File;
        CodecFailure::Reason Reason;
        bool Started;
    } cases[] = {
        {"empty", {}, CodecFailure::Invalid, false},
        {"cut in the signature", cut(5), CodecFailure::Invalid, false},
        {"cut in the header", cut(20), CodecFailure::Invalid, false},
        {"cut in the pixels", cut(whole.size() / 2), CodecFailure::Invalid, true},
        {"cut before the end chunk", cut(whole.size() - iend), CodecFailure::Invalid, true},
        {"cut in the end chunk", cut(whole.size() - 4), CodecFailure::Invalid, true},
        {"header checksum wrong", corrupted(8 + 8 + 13), CodecFailure::Invalid, false},
        {"pixel data checksum wrong", corrupted(whole.size() - iend - 2), CodecFailure::Invalid, true},
        {"not a PNG", Bytes(100, 'x'), CodecFailure::Invalid, false},
        {"committed cut fixture", FixtureFile("hostile/png-cut-in-half.png"), CodecFailure::Invalid, true},
        {"20000 square in 65 bytes", FixtureFile("hostile/png-claims-20000-square.png"), CodecFailure::Invalid, false},
        {"40000 square, beyond the bound", FixtureFile("hostile/png-claims-40000-square.png"),
         CodecFailure::OutOfResources, false},
        {"2^15 square, the bound, in 70 bytes", Claiming(32768, 32768), CodecFailure::Invalid, false},
        {"1 x 2^30 + 1", Claiming(1, (1u << 30) + 1), CodecFailure::OutOfResources, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MemoryDestination destination;
        EXPECT_EQ(DecodeFailure(c.File, destination), c.Reason);
        EXPECT_EQ(destination.Starts, c.Started ? 1 : 0);
        if (c.Started) {
            EXPECT_TRUE(destination.ArrivedRows.empty() || destination.ArrivedRows.back() < 30);
        }
    }
}

// What the source and the destination throw passes through as it is.
TEST(PngCodec, AFailingSourceOrARefusedPictureEndsTheDecodingWithTheirOwnFailure)
{
    const Bytes file = PngFile(64, 64, 8, Rgb, Walk(3 * 64 * 64, 8));
    ExpectTheEndsFailuresPassThrough(pictures::DecodePng, file, {0, 20, file.size() / 2});
}

namespace {

// A picture whose rows hold noise, runs and gradients, so that each of the
// row filters is somewhere the best; its rows padded by a few bytes.
struct TestPicture {
    TestPicture(int width, int height) : Width(width), Height(height), Stride(3 * width + 7)
    {
        Pixels.resize(static_cast<std::size_t>(Stride) * height);
        std::uint32_t noise = 7;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 3 * width; ++x) {
                noise = noise * 1664525 + 1013904223;
                const int part = (y / 16 + x / 96) % 4;
                Pixels[static_cast<std::size_t>(Stride) * y + x] = static_cast<std::uint8_t>(
                    part == 0 ? noise >> 24 : part == 1 ? 200 : part == 2 ? x + y : (x * y) >> 4);
            }
    }
    imaging::ConstPixelRows Rows() const { return {Pixels.data(), Stride, Width, Height}; }

    int Width, Height;
    std::ptrdiff_t Stride;
    std::vector<std::uint8_t> Pixels;
};

Bytes Encoded(const pictures::Encoding& picture)
{
    MemorySink sink;
    EXPECT_TRUE(pictures::EncodePng(picture, sink));
    return sink.Written;
}

// The types of a PNG's chunks, in order.
std::vector<std::string> ChunksOf(const Bytes& png)
{
    std::vector<std::string> types;
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::size_t length = (std::size_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        types.emplace_back(png.begin() + at + 4, png.begin() + at + 8);
        at += 12 + length;
    }
    return types;
}

bool SameRows(const imaging::ConstPixelRows& a, const imaging::ConstPixelRows& b)
{
    if (a.Width != b.Width || a.Height != b.Height)
        return false;
    for (int y = 0; y < a.Height; ++y)
        if (!std::equal(a.ScanLine(y), a.ScanLine(y) + 3 * a.Width, b.ScanLine(y)))
            return false;
    return true;
}

}  // namespace

// What is written decodes back to the same pixels and profile; it states
// the one resolution and carries nothing else.
TEST(PngCodec, WhatIsWrittenDecodesBackExactlyWithItsProfileAndNothingElse)
{
    const Bytes profile = SmallRgbProfile();
    struct Case {
        int Width, Height;
        bool WithProfile;
    } cases[] = {{1, 1, false}, {5, 3, true}, {333, 517, true}, {1000, 1500, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
        const TestPicture picture(c.Width, c.Height);
        const Bytes file = Encoded({picture.Rows(), nullptr, -1, c.WithProfile ? profile : Bytes{}});
        std::vector<std::string> chunks = ChunksOf(file);
        chunks.erase(std::unique(chunks.begin(), chunks.end()), chunks.end());
        const std::vector<std::string> withProfile{"IHDR", "iCCP", "pHYs", "IDAT", "IEND"};
        const std::vector<std::string> without{"IHDR", "pHYs", "IDAT", "IEND"};
        EXPECT_EQ(chunks, c.WithProfile ? withProfile : without);
        const std::string_view physType = "pHYs";
        const std::size_t phys = std::search(file.begin(), file.end(), physType.begin(), physType.end()) - file.begin();
        EXPECT_EQ(Bytes(file.begin() + phys + 4, file.begin() + phys + 13),
                  Bytes({0, 0, 0x0E, 0xC4, 0, 0, 0x0E, 0xC4, 1}));  // 3780 per metre, both ways

        MemorySource source(file);
        MemoryDestination destination;
        const pictures::DecodedFacts facts = pictures::DecodePng(source, destination);
        EXPECT_TRUE(SameRows(destination.Rows(), picture.Rows()));
        EXPECT_EQ(facts.ColourProfile, c.WithProfile ? profile : Bytes{});
    }
}

// The bands of the deflate stream are the picture's, not the threads': one
// thread, several, and none that can be started give the same bytes, also
// while the rows are still being filled.
TEST(PngCodec, TheBytesAreTheSameOnAnyNumberOfThreads)
{
    const TestPicture picture(900, 1400);  // several bands of a megabyte
    Bytes one;
    WithThreadLimit(1, [&] { one = Encoded({picture.Rows(), nullptr, -1, {}}); });
    for (int threads : {2, 3, 4}) {
        SCOPED_TRACE(threads);
        WithThreadLimit(threads, [&] { EXPECT_EQ(Encoded({picture.Rows(), nullptr, -1, {}}), one); });
    }
    {
        const ThreadsRefused refused;
        EXPECT_EQ(Encoded({picture.Rows(), nullptr, -1, {}}), one);
    }
    FilledRows filled(picture.Height, false);
    std::thread filler([&] {
        for (int y = 0; y < picture.Height; y += 100)
            filled.MarkFilled(y, std::min(picture.Height, y + 100));
    });
    EXPECT_EQ(Encoded({picture.Rows(), &filled, -1, {}}), one);
    filler.join();
}

// A write that fails, anywhere, fails the encoding; so does a filling
// abandoned before the rows are final.
TEST(PngCodec, AFailedWriteOrAnAbandonedFillingFailsTheEncoding)
{
    const TestPicture picture(200, 300);
    const pictures::Encoding encoding{picture.Rows(), nullptr, -1, SmallRgbProfile()};
    MemorySink counting;
    ASSERT_TRUE(pictures::EncodePng(encoding, counting));
    ASSERT_GT(counting.Writes, 3);
    for (int failing = 1; failing <= counting.Writes; ++failing) {
        SCOPED_TRACE("write " + std::to_string(failing));
        MemorySink sink;
        sink.FailOnWrite = failing;
        EXPECT_FALSE(pictures::EncodePng(encoding, sink));
        EXPECT_EQ(sink.Writes, failing);  // no write after the failed one
    }
    FilledRows filled(picture.Height, false);
    filled.MarkFilled(0, picture.Height / 2);
    std::thread abandoning([&] { filled.Abandon(); });
    MemorySink sink;
    EXPECT_FALSE(pictures::EncodePng({picture.Rows(), &filled, -1, {}}, sink));
    abandoning.join();
}
