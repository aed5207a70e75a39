/*
 * Tests the WebP decoder and encoder against the libwebp command-line tools cwebp, dwebp and
 * webpmux. The decoding tests encode a PNG with cwebp at several settings and compare the decoded
 * pixels with dwebp's PPM, which must also match the original exactly for lossless files. A
 * lossless noise file of over a megabyte, read through a pipe, shows rows arriving before the
 * whole file has been read. Cut, damaged and oversized-header files must fail as invalid. The
 * encoding tests compare output byte for byte with cwebp at matching settings, and cover waiting
 * for filled rows, failure on abandoned filling or a failing sink, and a carried ICC profile.
 */
#include "tests/pictures/MemoryStreams.h"

#include <gtest/gtest.h>

#include <thread>

using namespace memory_streams;
using pictures::CodecFailure;
using pictures::DecodeWebp;

namespace {

struct Encoder {
    const char* Name;
    const char* Options;  // cwebp's
    // Whether the source PNG is written with an alpha channel.
    bool Alpha;
};

const Encoder Encoders[] = {
    {"lossy", "-q 80", false},
    {"lossyLowQuality", "-q 5 -m 0", false},
    {"lossySharpYuv", "-q 90 -sharp_yuv", false},
    {"lossyAlpha", "-q 70", true},
    {"lossless", "-lossless", false},
    {"losslessAlpha", "-lossless -exact", true},
};

class WebpEncoders : public testing::TestWithParam<Encoder> {};

TEST_P(WebpEncoders, DecodeToTheReferenceDecodersPixels)
{
    const Encoder& encoder = GetParam();
    const TestPicture picture(203, 150);
    ToolFolder folder;
    WritePng(folder, picture, encoder.Alpha);
    ASSERT_TRUE(folder.Run(std::string("cwebp ") + encoder.Options + " in.png -o out.webp && dwebp out.webp -ppm -o back.ppm"));
    const Bytes file = ReadFileBytes(folder / "out.webp");
    MemorySource source(file);
    source.Piece = 997;
    MemoryDestination decoded;
    DecodeWebp(source, decoded);
    const PpmPicture reference = ReadPpm(folder / "back.ppm");
    EXPECT_EQ(decoded.Width, reference.Width);
    EXPECT_EQ(decoded.Height, reference.Height);
    EXPECT_EQ(decoded.Packed(), reference.Pixels);
    EXPECT_EQ(decoded.ArrivedRows.back(), picture.Height);
    // Only lossless files must reproduce the source pixels; lossy files need only match the
    // reference decoder.
    if (std::string(encoder.Name).starts_with("lossless")) {
        EXPECT_EQ(decoded.Packed(), picture.Pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(Encoders, WebpEncoders, testing::ValuesIn(Encoders),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(WebpCodec, RowsArriveAsTheBytesDo)
{
    // Noise, which no encoder makes much smaller than its pixels: a file of
    // more than one of the pieces the decoder is handed (1 MB).
    TestPicture picture(800, 600);
    unsigned noise = 99;
    for (std::uint8_t& level : picture.Pixels) {
        noise = noise * 1103515245 + 12345;
        // noise >> 23 leaves 9 bits, and the cast keeps the low 8.
        level = static_cast<std::uint8_t>(noise >> 23);
    }
    const Bytes file = EncodedByTool(picture, "cwebp -lossless -z 0 in.png -o out.webp", "out.webp");
    // 1u << 20 is 1048576, so the file is larger than the decoder's first piece.
    ASSERT_GT(file.size(), 1u << 20);
    MemorySource pipe(file);
    pipe.AsPipe = true;
    MemoryDestination decoded;
    DecodeWebp(pipe, decoded);
    EXPECT_EQ(decoded.Packed(), picture.Pixels);
    EXPECT_GE(decoded.ArrivedRows.size(), 2u);
    // At least two arrivals, the first before the last row, show that rows are delivered before
    // all bytes have arrived.
    EXPECT_LT(decoded.ArrivedRows.front(), picture.Height);
}

TEST(WebpCodec, CutOrBrokenFilesAreInvalidWithNothingPrinted)
{
    const TestPicture picture(64, 48);
    ToolFolder folder;
    WritePng(folder, picture);
    for (const std::string options : {"-q 80", "-lossless"}) {
        SCOPED_TRACE(options);
        ASSERT_TRUE(folder.Run("cwebp " + options + " in.png -o out.webp"));
        const Bytes file = ReadFileBytes(folder / "out.webp");
        // Sizes include an empty file, 12 bytes (the RIFF header alone), 40 bytes, half the file,
        // and one byte short of the end.
        for (std::size_t size : {std::size_t{0}, std::size_t{12}, std::size_t{40}, file.size() / 2, file.size() - 1}) {
            SCOPED_TRACE(size);
            MemoryDestination destination;
            EXPECT_EQ(FailureOf(DecodeWebp, Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)), destination),
                      CodecFailure::Invalid);
        }
        Bytes damaged = file;
        // Everything from byte 40 to the end is overwritten, so the headers may parse but the
        // image data cannot.
        std::fill(damaged.begin() + 40, damaged.end(), 0x55);
        MemoryDestination destination;
        EXPECT_EQ(FailureOf(DecodeWebp, damaged, destination), CodecFailure::Invalid);
    }
}

TEST(WebpCodec, AHeaderThatClaimsMorePixelsThanItsBytesCanHoldIsRefusedBeforeStart)
{
    // A lossless header of 16383 x 16383 and nothing after it: 30 bytes.
    const int side = 16383 - 1;  // stored less one, 14 bits each
    // Width less one goes in bits 0 to 13 and height less one in bits 14 to 27.
    const std::uint32_t bits = static_cast<std::uint32_t>(side) | static_cast<std::uint32_t>(side) << 14;
    // RIFF size 22 is the file's 30 bytes less 8; the VP8L chunk holds 10 bytes; 0x2F is the
    // lossless signature byte.
    Bytes file{'R', 'I', 'F', 'F', 22, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L', 10, 0, 0, 0, 0x2F};
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    // Pads with zeros up to 30 bytes: the chunk's signature byte, 4 size bytes and 5 zeros make
    // its 10 bytes.
    file.resize(30, 0);
    MemoryDestination destination;
    EXPECT_EQ(FailureOf(DecodeWebp, file, destination), CodecFailure::Invalid);
    EXPECT_EQ(destination.Starts, 0);
}

TEST(WebpCodec, TheSourcesAndTheDestinationsFailuresPassThroughAndAPipeReadsAsAFile)
{
    const TestPicture picture(64, 48);
    const Bytes file = EncodedByTool(picture, "cwebp -lossless in.png -o out.webp", "out.webp");
    ASSERT_FALSE(file.empty());
    ExpectTheEndsFailuresPassThrough(DecodeWebp, file, {file.size() / 2});
    MemorySource pipe(file);
    pipe.AsPipe = true;
    MemoryDestination fromPipe;
    DecodeWebp(pipe, fromPipe);
    EXPECT_EQ(fromPipe.Packed(), picture.Pixels);
}

}  // namespace

namespace {

using pictures::EncodeWebp;

Bytes EncodedWebp(const TestPicture& picture, int quality, const FilledRows* filled = nullptr)
{
    MemorySink sink;
    // Quality -1 asks for lossless output, matching cwebp -lossless -z 1 below; other values are
    // lossy qualities.
    EXPECT_TRUE(EncodeWebp({picture.Rows(), filled, quality, {}}, sink));
    return sink.Written;
}

TEST(WebpCodec, ResultsAreLosslessByDefaultAndLossyAtAQualityAsTheReferenceEncoderWritesThem)
{
    const TestPicture picture(203, 150);
    ToolFolder folder;
    WritePng(folder, picture);
    // The reference encoder at the same settings writes the same bytes.
    for (const auto& [quality, options] : {std::pair{-1, "-lossless -z 1"}, std::pair{80, "-q 80"}, std::pair{5, "-q 5"}}) {
        SCOPED_TRACE(options);
        const Bytes file = EncodedWebp(picture, quality);
        ASSERT_TRUE(folder.Run(std::string("cwebp ") + options + " in.png -o reference.webp"));
        // Same settings as cwebp must give byte-identical files.
        EXPECT_EQ(file, ReadFileBytes(folder / "reference.webp"));
        WriteFileBytes(folder / "out.webp", file);
        ASSERT_TRUE(folder.Run("dwebp out.webp -ppm -o back.ppm"));
        EXPECT_EQ(Decoded(DecodeWebp, file).Packed(), ReadPpm(folder / "back.ppm").Pixels);
        if (quality == -1) {
            EXPECT_EQ(Decoded(DecodeWebp, file).Packed(), picture.Pixels);
        }
    }
}

TEST(WebpCodec, ResultsWaitForTheirRowsAndFailWhenTheFillingIsAbandonedOrTheSinkFails)
{
    const TestPicture picture(120, 90);
    FilledRows filled(90, false);
    std::thread filler([&] {
        for (int top = 0; top < 90; top += 10)
            filled.MarkFilled(top, top + 10);
    });
    // Rows filled ten at a time by another thread must produce the same bytes as rows that are all
    // ready.
    EXPECT_EQ(EncodedWebp(picture, -1, &filled), EncodedWebp(picture, -1));
    filler.join();

    FilledRows abandoned(90, false);
    // 89 of the 90 rows are filled, so only the last row is missing when the filling is abandoned.
    abandoned.MarkFilled(0, 89);
    abandoned.Abandon();
    MemorySink sink;
    EXPECT_FALSE(EncodeWebp({picture.Rows(), &abandoned, -1, {}}, sink));
    EXPECT_TRUE(sink.Written.empty());
    // A failing sink must fail both the lossless and the lossy paths.
    for (int quality : {-1, 50}) {
        MemorySink failing;
        failing.FailOnWrite = 1;
        EXPECT_FALSE(EncodeWebp({picture.Rows(), nullptr, quality, {}}, failing));
    }
}

}  // namespace

namespace {

TEST(WebpCodec, AColourProfileIsCarriedInResultsAndToldWhenRead)
{
    const TestPicture picture(31, 17);
    const Bytes profile{'n', 'o', 't', ' ', 'a', 'n', ' ', 'I', 'C', 'C', '!'};  // odd: the chunk is padded
    ToolFolder folder;
    for (int quality : {-1, 80}) {
        SCOPED_TRACE(quality);
        MemorySink with, without;
        ASSERT_TRUE(pictures::EncodeWebp({picture.Rows(), nullptr, quality, profile}, with));
        ASSERT_TRUE(pictures::EncodeWebp({picture.Rows(), nullptr, quality, {}}, without));
        pictures::DecodedFacts facts;
        // Adding a profile must leave the decoded pixels unchanged.
        EXPECT_EQ(Decoded(DecodeWebp, with.Written, &facts).Packed(), Decoded(DecodeWebp, without.Written).Packed());
        EXPECT_EQ(facts.ColourProfile, profile);
        // facts is reused here, so an empty profile shows the decoder clears the earlier profile
        // when a file has none.
        Decoded(DecodeWebp, without.Written, &facts);
        EXPECT_TRUE(facts.ColourProfile.empty());
        // The reference tools read the file and its profile alike.
        WriteFileBytes(folder / "with.webp", with.Written);
        WriteFileBytes(folder / "without.webp", without.Written);
        // webpmux must extract the same profile bytes, and dwebp must decode both files to the
        // same pixels.
        ASSERT_TRUE(folder.Run("webpmux -get icc with.webp -o profile.icc && dwebp with.webp -ppm -o with.ppm"
                               " && dwebp without.webp -ppm -o without.ppm"));
        EXPECT_EQ(ReadFileBytes(folder / "profile.icc"), profile);
        EXPECT_EQ(ReadPpm(folder / "with.ppm").Pixels, ReadPpm(folder / "without.ppm").Pixels);
    }
    // A profile read in pieces, from a file whose profile is larger than
    // the first piece.
    const Bytes large(100000, 0x42);
    MemorySink big;
    ASSERT_TRUE(pictures::EncodeWebp({picture.Rows(), nullptr, -1, large}, big));
    pictures::DecodedFacts facts;
    Decoded(DecodeWebp, big.Written, &facts);
    EXPECT_EQ(facts.ColourProfile, large);
    // Cut inside the profile: invalid.
    MemoryDestination destination;
    // A cut at 50000 bytes falls inside the 100000-byte profile chunk.
    EXPECT_EQ(FailureOf(DecodeWebp, Bytes(big.Written.begin(), big.Written.begin() + 50000), destination), CodecFailure::Invalid);
}

}  // namespace
