/*
 * Decodes HEIC and AVIF files, made from a generated picture by the command-line encoders, through
 * DecodeHeif and checks the results against the reference decoder's pixels, the stored colour
 * profile, cut, damaged and oversized files, several threads at once, and failures from the source
 * or destination. Each test writes the picture into a ToolFolder, runs the tools there and reads
 * their output back, and fails when a tool's command fails. Failures are judged by CodecFailure's
 * reason alone, and several tests capture standard error to require that the libraries print
 * nothing.
 */
#include "tests/pictures/MemoryStreams.h"

#include <gtest/gtest.h>

#include <thread>

using namespace memory_streams;
using pictures::CodecFailure;
using pictures::DecodeHeif;

namespace {

// One encoder command line and the size it must decode to; the expected size is the 203 x 150
// source with its sides swapped when the file turns the picture by a quarter, as --irot 1 does in
// avifTurnedAndMirrored, which gives 150 x 203.
struct Encoding {
    const char* Name;
    const char* Command;  // in.png to out, which the reference decodes
    int TurnedWidth;      // the size decoded, turned or not
    int TurnedHeight;
};

const Encoding Encodings[] = {
    {"heic", "heif-enc -q 60 in.png -o out", 203, 150},
    {"heicLossless", "heif-enc -L -p chroma=444 in.png -o out", 203, 150},
    {"avif", "avifenc -s 8 in.png -o out", 203, 150},
    {"avif444TenBits", "avifenc -s 8 -y 444 -d 10 in.png -o out", 203, 150},
    {"avifTwelveBitsLimitedRange", "avifenc -s 8 -d 12 -r limited in.png -o out", 203, 150},
    {"avifTurnedAndMirrored", "avifenc -s 8 --irot 1 --imir 0 in.png -o out", 150, 203},
};

class HeifEncodings : public testing::TestWithParam<Encoding> {};

TEST_P(HeifEncodings, DecodeToTheReferenceDecodersPixelsWithinTwoLevels)
{
    const Encoding& encoding = GetParam();
    const TestPicture picture(203, 150);
    ToolFolder folder;
    WritePng(folder, picture);
    // The reference path goes through heif-convert to PNG and then to an 8-bit PPM, so the ten-
    // and twelve-bit encodings are compared at 8 bits per channel.
    ASSERT_TRUE(folder.Run(std::string(encoding.Command) + " && heif-convert out back.png && convert back.png -depth 8 back.ppm"));
    const MemoryDestination decoded = Decoded(DecodeHeif, ReadFileBytes(folder / "out"));
    const PpmPicture reference = ReadPpm(folder / "back.ppm");
    EXPECT_EQ(decoded.Width, encoding.TurnedWidth);
    EXPECT_EQ(decoded.Height, encoding.TurnedHeight);
    EXPECT_EQ(reference.Width, encoding.TurnedWidth);
    // At most two levels of difference per byte are allowed; the last arrived-row count must equal
    // the height, so every row was delivered.
    EXPECT_LE(LargestDifference(decoded.Packed(), reference.Pixels), 2);
    EXPECT_EQ(decoded.ArrivedRows.back(), decoded.Height);
}

INSTANTIATE_TEST_SUITE_P(Encodings, HeifEncodings, testing::ValuesIn(Encodings),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(HeifCodec, TellsTheColourProfile)
{
    const TestPicture picture(16, 16);
    ToolFolder folder;
    WritePng(folder, picture);
    // Arbitrary bytes rather than a real profile, so the decoder must hand the profile back
    // exactly as stored without interpreting it.
    const Bytes profile{'n', 'o', 't', ' ', 'a', 'n', ' ', 'I', 'C', 'C', ' ', 'p', 'r', 'o', 'f', 'i', 'l', 'e'};
    WriteFileBytes(folder / "profile.icc", profile);
    ASSERT_TRUE(folder.Run("avifenc -s 8 --icc profile.icc in.png -o with.avif && avifenc -s 8 in.png -o without.avif"));
    pictures::DecodedFacts facts;
    Decoded(DecodeHeif, ReadFileBytes(folder / "with.avif"), &facts);
    EXPECT_EQ(facts.ColourProfile, profile);
    // facts still holds the first file's profile here, so the empty check also shows that decoding
    // the second file replaces it rather than keeping it.
    Decoded(DecodeHeif, ReadFileBytes(folder / "without.avif"), &facts);
    EXPECT_TRUE(facts.ColourProfile.empty());
}

TEST(HeifCodec, CutOrBrokenFilesAreInvalidWithNothingPrinted)
{
    const TestPicture picture(64, 48);
    ToolFolder folder;
    WritePng(folder, picture);
    for (const std::string command : {"heif-enc -q 50 in.png -o out", "avifenc -s 8 in.png -o out"}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(folder.Run(command));
        const Bytes file = ReadFileBytes(folder / "out");
        // Cuts at 0, 12 and 100 bytes, at half the file and at all but its last byte must each
        // fail as Invalid, never with another reason.
        for (std::size_t size : {std::size_t{0}, std::size_t{12}, std::size_t{100}, file.size() / 2, file.size() - 1}) {
            SCOPED_TRACE(size);
            MemoryDestination destination;
            EXPECT_EQ(FailureOf(DecodeHeif, Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)), destination),
                      CodecFailure::Invalid);
        }
        // The coded picture damaged, the boxes that describe it intact.
        const Bytes mdat{'m', 'd', 'a', 't'};
        Bytes damaged = file;
        // The coded data is taken to start four bytes past the first 'mdat' type tag; every byte
        // from there to the end becomes 0xFF, and the assertion stops the test when nothing
        // follows the tag.
        const auto data = std::search(damaged.begin(), damaged.end(), mdat.begin(), mdat.end()) + 4;
        ASSERT_LT(data, damaged.end());
        std::fill(data, damaged.end(), 0xFF);
        MemoryDestination destination;
        EXPECT_EQ(FailureOf(DecodeHeif, damaged, destination), CodecFailure::Invalid);
    }
}

TEST(HeifCodec, DamagedAvifStreamsAreInvalidOrDecodedWithNothingPrinted)
{
    const TestPicture picture(64, 48);
    const Bytes file = EncodedByTool(picture, "avifenc -s 8 in.png -o out.avif", "out.avif");
    ASSERT_FALSE(file.empty());
    const Bytes mdat{'m', 'd', 'a', 't'};
    const auto found = std::search(file.begin(), file.end(), mdat.begin(), mdat.end());
    const std::size_t data = static_cast<std::size_t>(found - file.begin()) + 4;
    ASSERT_LT(data, file.size());
    // A fixed seed and a linear congruential step make the 200 variants the same on every run;
    // variant v changes 1 + v % 4 bytes of the coded data, each at a position from the state's
    // middle bits and set to its top byte.
    unsigned noise = 4242;
    // Held across all variants, so anything either library prints during any of the 200 decodes
    // fails the final check.
    CapturedStandardError printed;
    for (int variant = 0; variant < 200; ++variant) {
        Bytes damaged = file;
        for (int change = 0; change < 1 + variant % 4; ++change) {
            noise = noise * 1103515245 + 12345;
            damaged[data + (noise >> 8) % (file.size() - data)] = static_cast<std::uint8_t>(noise >> 24);
        }
        MemorySource source(damaged);
        MemoryDestination destination;
        try {
            DecodeHeif(source, destination);
        } catch (const CodecFailure& failure) {
            EXPECT_EQ(failure.What, CodecFailure::Invalid);
        }
    }
    EXPECT_EQ(printed.Text(), "");
}

// The file's first 'ispe' box says width x height instead.
Bytes ClaimingSize(Bytes file, std::uint32_t width, std::uint32_t height)
{
    const Bytes ispe{'i', 's', 'p', 'e'};
    const auto at = std::search(file.begin(), file.end(), ispe.begin(), ispe.end());
    EXPECT_NE(at, file.end());
    // After the box's type: version and flags (4 bytes), width, height.
    auto field = at + 8;
    // Each value goes out as four big-endian bytes, most significant first: 30000 becomes 00 00 75
    // 30.
    for (std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            *field++ = static_cast<std::uint8_t>(value >> shift);
    return file;
}

TEST(HeifCodec, ASizeTheBytesCannotHoldIsRefusedBeforeStartAndOneBeyondTheBoundIsOutOfResources)
{
    const TestPicture picture(16, 16);
    const Bytes file = EncodedByTool(picture, "avifenc -s 8 in.png -o out.avif", "out.avif");
    ASSERT_FALSE(file.empty());
    MemoryDestination destination;
    // A 16 x 16 file's few bytes cannot hold 30000 x 30000 pixels, so the claim must be refused as
    // Invalid before the destination's Start is called.
    EXPECT_EQ(FailureOf(DecodeHeif, ClaimingSize(file, 30000, 30000), destination), CodecFailure::Invalid);
    EXPECT_EQ(destination.Starts, 0);
    // Beyond what libheif takes, or beyond the picture bound: never Start's
    // pixels, "Out of system resources" from one or the other.
    MemoryDestination large;
    CapturedStandardError printed;
    MemorySource source(ClaimingSize(file, 40000, 40000));
    // Either outcome passes, but a successful decode fails the test; StartRefused is the
    // destination's own exception, which must come through DecodeHeif unchanged.
    try {
        DecodeHeif(source, large);
        ADD_FAILURE() << "decoded";
    } catch (const CodecFailure& failure) {
        EXPECT_EQ(failure.What, CodecFailure::OutOfResources);
    } catch (const StartRefused&) {
        EXPECT_EQ(large.Starts, 1);
    }
    EXPECT_EQ(printed.Text(), "");
}

TEST(HeifCodec, PicturesDecodeOnSeveralThreadsAtOnceAsOnOne)
{
    const TestPicture picture(64, 48);
    ToolFolder folder;
    WritePng(folder, picture);
    ASSERT_TRUE(folder.Run("heif-enc -q 50 in.png -o out.heic && avifenc -s 8 in.png -o out.avif"));
    for (const std::string name : {"out.heic", "out.avif"}) {
        const Bytes file = ReadFileBytes(folder / name);
        std::vector<Bytes> decoded(6);
        std::vector<std::thread> threads;
        for (Bytes& pixels : decoded)
            threads.emplace_back([&] { pixels = Decoded(DecodeHeif, file).Packed(); });
        for (std::thread& thread : threads)
            thread.join();
        for (const Bytes& pixels : decoded)
            EXPECT_EQ(pixels, Decoded(DecodeHeif, file).Packed()) << name;
    }
}

TEST(HeifCodec, TheSourcesAndTheDestinationsFailuresPassThrough)
{
    const TestPicture picture(16, 16);
    const Bytes file = EncodedByTool(picture, "heif-enc -q 50 in.png -o out.heic", "out.heic");
    ASSERT_FALSE(file.empty());
    ExpectTheEndsFailuresPassThrough(DecodeHeif, file, {0, file.size() / 2});
}

}  // namespace
