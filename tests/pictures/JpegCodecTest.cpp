// JPEG through its codec library: rows as they arrive, what a file says
// beside its pixels, and every way a file or a destination fails. (The
// pixels themselves are pinned in tests/platform/JpegPixelsTest.cpp.)
#include "pictures/Codecs.h"
#include "pictures/FilledRows.h"
#include "tests/pictures/MemoryStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <stdlib.h>

namespace {

using memory_streams::Bytes;
using memory_streams::LargestDifference;
using memory_streams::MemoryDestination;
using memory_streams::MemorySink;
using memory_streams::MemorySource;
using memory_streams::ReadFileBytes;
using memory_streams::StartRefused;
using memory_streams::ToolFolder;
using pictures::CodecFailure;

// Fixtures are found relative to this source file's folder as __FILE__ names it, not relative to
// the working directory.
Bytes Fixture(const std::string& name)
{
    return ReadFileBytes(std::filesystem::path(__FILE__).parent_path() / "../fixtures" / name);
}

Bytes BigEndian16(std::size_t value)
{
    // Only the low 16 bits are kept, high byte first: 300 gives 0x01, 0x2C.
    return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)};
}

// jpeg with a segment of marker and body put right after its start of image.
Bytes WithSegment(const Bytes& jpeg, std::uint8_t marker, const Bytes& body)
{
    // The segment's length counts its own two bytes plus the body, so a 14-byte body gets 16; the
    // file's first two bytes, the start-of-image marker, come first, then the new segment, then
    // the rest of jpeg.
    const Bytes length = BigEndian16(body.size() + 2);
    Bytes with{jpeg[0], jpeg[1], 0xFF, marker, length[0], length[1]};
    with.resize(6 + body.size() + jpeg.size() - 2);
    // The inner copy writes the body from offset 6 and returns where it ended; the outer copy puts
    // the rest of jpeg there, filling exactly the size set above.
    std::copy(jpeg.begin() + 2, jpeg.end(), std::copy(body.begin(), body.end(), with.begin() + 6));
    return with;
}

// An EXIF block of one directory holding one orientation tag.
Bytes ExifWithOrientation(bool bigEndian, int orientation)
{
    // Writes value in the given number of bytes in the block's byte order, big-endian for 'MM' and
    // little-endian for 'II': 0x0112 in two bytes is 01 12 or 12 01.
    const auto number = [&](std::uint32_t value, int bytes) {
        Bytes out;
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * (bigEndian ? bytes - 1 - i : i))));
        return out;
    };
    Bytes exif{'E', 'x', 'i', 'f', 0, 0};
    // The TIFF header (order mark, 42, first directory at offset 8), an entry count of 1, then the
    // entry: tag 0x0112, type 3 (short), count 1, the value in two bytes padded with two zero
    // bytes to fill its four-byte field, and a zero offset ending the directory chain.
    for (const Bytes& part : {Bytes(2, bigEndian ? 'M' : 'I'), number(42, 2), number(8, 4), number(1, 2),
                              number(0x0112, 2), number(3, 2), number(1, 4), number(orientation, 2), number(0, 2),
                              number(0, 4)})
        exif.insert(exif.end(), part.begin(), part.end());
    return exif;
}

// An ICC profile in one APP2 segment, as the profile's writers mark it.
Bytes IccSegmentBody(const Bytes& profile)
{
    // The tag with its terminating zero, then chunk 1 of 1, so the whole profile must fit this one
    // segment.
    Bytes body{'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1};
    body.insert(body.end(), profile.begin(), profile.end());
    return body;
}

// jpeg with the frame's size replaced.
Bytes Claiming(Bytes jpeg, int width, int height)
{
    // Takes the first FF C0 (baseline frame) marker; after the length (2 bytes) and precision (1)
    // come the height at +5 and the width at +7, both big-endian. A file without that marker comes
    // back unchanged.
    for (std::size_t at = 2; at + 9 < jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0) {
            const Bytes h = BigEndian16(height), w = BigEndian16(width);
            jpeg[at + 5] = h[0], jpeg[at + 6] = h[1], jpeg[at + 7] = w[0], jpeg[at + 8] = w[1];
            break;
        }
    return jpeg;
}

// What one decode gives: the facts DecodeJpeg returns and the destination that received Start and
// the rows.
struct Decoded {
    pictures::DecodedFacts Facts;
    MemoryDestination Destination;
};

// The source is taken by value so a test can pass a temporary; any exception from the decode goes
// to the caller.
Decoded Decode(MemorySource source)
{
    Decoded decoded;
    decoded.Facts = pictures::DecodeJpeg(source, decoded.Destination);
    return decoded;
}

// The reason the decoding of bytes fails for, or -1 when it does not.
int FailureOf(const Bytes& bytes, MemoryDestination& destination)
{
    MemorySource source(bytes);
    // Returns CodecFailure's reason as an int; any other exception, such as StartRefused, passes
    // through to the test.
    try {
        pictures::DecodeJpeg(source, destination);
    } catch (const CodecFailure& failure) {
        return failure.What;
    }
    return -1;
}

const char* const Pictures[] = {"jpeg-444.jpg",  "jpeg-422.jpg",  "jpeg-420.jpg",         "jpeg-colour.jpg",
                                "jpeg-gray.jpg", "jpeg-cmyk.jpg", "jpeg-progressive.jpg"};

TEST(JpegDecoding, RowsArriveTopFirstInGrowingCountsEndingAtTheHeight)
{
    for (const char* name : Pictures) {
        SCOPED_TRACE(name);
        const Decoded decoded = Decode(MemorySource(Fixture(std::string("pictures/") + name)));
        const MemoryDestination& rows = decoded.Destination;
        EXPECT_EQ(rows.Starts, 1);
        ASSERT_FALSE(rows.ArrivedRows.empty());
        EXPECT_EQ(std::adjacent_find(rows.ArrivedRows.begin(), rows.ArrivedRows.end(), std::greater_equal<>()),
                  rows.ArrivedRows.end());  // each count larger than the one before
        EXPECT_GT(rows.ArrivedRows.front(), 0);
        EXPECT_EQ(rows.ArrivedRows.back(), rows.Height);
        EXPECT_TRUE(rows.PaddingUntouched());
    }
}

TEST(JpegDecoding, BytesInAnyPartsAndOfUnknownSizeGiveTheSamePixels)
{
    const Bytes jpeg = Fixture("pictures/jpeg-420.jpg");
    const Bytes whole = Decode(MemorySource(jpeg)).Destination.Packed();
    MemorySource byteByByte(jpeg);
    // Piece 1 hands the decoder one byte per read and AsPipe gives a source of unknown size; both
    // must give the same pixels as the whole file read at once.
    byteByByte.Piece = 1;
    EXPECT_EQ(Decode(byteByByte).Destination.Packed(), whole);
    MemorySource pipe(jpeg);
    pipe.AsPipe = true;
    EXPECT_EQ(Decode(pipe).Destination.Packed(), whole);
}

TEST(JpegDecoding, TheExifOrientationIsStatedInEitherByteOrder)
{
    const Bytes jpeg = Fixture("pictures/jpeg-444.jpg");
    // Without an EXIF segment the orientation is 1.
    EXPECT_EQ(Decode(MemorySource(jpeg)).Facts.Orientation, 1);
    for (bool bigEndian : {false, true})
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE((bigEndian ? "MM " : "II ") + std::to_string(orientation));
            const Bytes exif = ExifWithOrientation(bigEndian, orientation);
            // The EXIF block goes in as an APP1 segment (marker 0xE1) right after the start of
            // image.
            const Decoded decoded = Decode(MemorySource(WithSegment(jpeg, 0xE1, exif)));
            EXPECT_EQ(decoded.Facts.Orientation, orientation);
            EXPECT_EQ(decoded.Destination.Width, 37);  // the pixels are as stored
        }
    // Values outside 1 to 8, and blocks cut short, state nothing.
    EXPECT_EQ(Decode(MemorySource(WithSegment(jpeg, 0xE1, ExifWithOrientation(false, 9)))).Facts.Orientation, 1);
    Bytes cut = ExifWithOrientation(true, 6);
    // Cutting the last 8 bytes drops the next-directory offset, the value's padding and the
    // orientation value itself, leaving the entry without its value.
    cut.resize(cut.size() - 8);
    EXPECT_EQ(Decode(MemorySource(WithSegment(jpeg, 0xE1, cut))).Facts.Orientation, 1);
}

TEST(JpegDecoding, TheColourProfileComesAsStored)
{
    const Bytes jpeg = Fixture("pictures/jpeg-420.jpg");
    EXPECT_TRUE(Decode(MemorySource(jpeg)).Facts.ColourProfile.empty());
    // 3000 bytes of i * 7 fit one APP2 segment (marker 0xE2), and the repeating pattern shows any
    // dropped or shifted byte.
    Bytes profile(3000);
    for (std::size_t i = 0; i < profile.size(); ++i)
        profile[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_EQ(Decode(MemorySource(WithSegment(jpeg, 0xE2, IccSegmentBody(profile)))).Facts.ColourProfile, profile);
}

TEST(JpegDecoding, AFileCutShortOrNoJpegIsInvalid)
{
    const Bytes jpeg = Fixture("pictures/jpeg-420.jpg");
    const auto cut = [&](std::size_t size) { return Bytes(jpeg.begin(), jpeg.begin() + size); };
    const struct {
        const char* Name;
        Bytes File;
        int Starts;  // whether the size was read before the failure
    } cases[] = {
        {"empty", {}, 0},
        {"text", {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'}, 0},
        {"in the headers", cut(100), 0},
        {"in the scan", cut(jpeg.size() / 2 + 200), 1},
        {"without its end marker", cut(jpeg.size() - 2), 1},
        {"hostile: cut in half", Fixture("hostile/jpeg-cut-in-half.jpg"), 1},
        {"hostile: not a jpeg", Fixture("hostile/not-a-jpeg.jpg"), 0},
    };
    for (const auto& file : cases) {
        SCOPED_TRACE(file.Name);
        MemoryDestination destination;
        // Each case must be Invalid, and Starts tells whether the failure came before or after the
        // size reached the destination.
        EXPECT_EQ(FailureOf(file.File, destination), CodecFailure::Invalid);
        EXPECT_EQ(destination.Starts, file.Starts);
    }
}

TEST(JpegDecoding, DamagedScanDataWithItsEndMarkerStillDecodes)
{
    Bytes jpeg = Fixture("pictures/jpeg-444.jpg");
    // Eight bytes at offset 700 are overwritten with 0x5A; the decoder must still deliver all 23
    // rows instead of failing.
    std::fill(jpeg.begin() + 700, jpeg.begin() + 708, 0x5A);
    EXPECT_EQ(Decode(MemorySource(jpeg)).Destination.ArrivedRows.back(), 23);
}

TEST(JpegDecoding, ASizeTheBytesCannotHoldIsRefusedBeforeThePixels)
{
    // 30000 x 30000 in 118 KB: at least 14 million blocks, one bit each.
    const Bytes comment(59000, 'x');
    // Two comment segments (marker 0xFE) of 59000 bytes each make up the file's size; 118u << 10
    // is 120832 bytes.
    const Bytes large =
        WithSegment(WithSegment(Claiming(Fixture("pictures/jpeg-420.jpg"), 30000, 30000), 0xFE, comment), 0xFE, comment);
    ASSERT_LE(large.size(), 118u << 10);
    MemoryDestination destination;
    EXPECT_EQ(FailureOf(large, destination), CodecFailure::Invalid);
    // The refusal comes before the destination learns the size, so Start is never called.
    EXPECT_EQ(destination.Starts, 0);

    // Beyond the bound of pixels the destination refuses it itself.
    MemoryDestination refusing;
    // Refuse makes the destination throw StartRefused from Start; the fixture's claimed size must
    // pass the decoder's own checks, reaching Start exactly once.
    refusing.Refuse = true;
    MemorySource beyond(Fixture("hostile/jpeg-claims-65500-square.jpg"));
    EXPECT_THROW(pictures::DecodeJpeg(beyond, refusing), StartRefused);
    EXPECT_EQ(refusing.Starts, 1);
}

// A progressive file with its last scan repeated until it has scans in all.
Bytes WithScans(const Bytes& progressive, int scans)
{
    // Collects every start-of-scan marker FF DA; the last scan runs from the last one up to the
    // end-of-image marker, the file's final two bytes. That scan is appended until the file holds
    // the asked number of scans, and the end-of-image marker goes back on last.
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at + 1 < progressive.size(); ++at)
        if (progressive[at] == 0xFF && progressive[at + 1] == 0xDA)
            starts.push_back(at);
    const Bytes last(progressive.begin() + starts.back(), progressive.end() - 2);
    Bytes file(progressive.begin(), progressive.end() - 2);
    for (int extra = static_cast<int>(starts.size()); extra < scans; ++extra)
        file.insert(file.end(), last.begin(), last.end());
    file.insert(file.end(), progressive.end() - 2, progressive.end());
    return file;
}

TEST(JpegDecoding, AFileOfThousandsOfScansIsRefusedBeforeItsWork)
{
    // Each scan costs the work of the whole picture: 3000 of them in a file
    // of 8000 x 8000 kept a decoder busy for five minutes.
    const Bytes progressive = Fixture("pictures/jpeg-progressive.jpg");
    // Together the two checks pin the limit at 100 scans: 100 still decode to all 48 rows, 101 are
    // Invalid.
    EXPECT_EQ(Decode(MemorySource(WithScans(progressive, 100))).Destination.ArrivedRows.back(), 48);
    MemoryDestination destination;
    EXPECT_EQ(FailureOf(WithScans(progressive, 101), destination), CodecFailure::Invalid);
}

TEST(JpegDecoding, WhatTheSourceOrTheDestinationThrowsComesThrough)
{
    MemorySource unreadable(Fixture("pictures/jpeg-progressive.jpg"));
    // Reads come in 100-byte pieces and FailAt makes the source fail partway through the
    // progressive file; that failure must surface as ReadFailed.
    unreadable.Piece = 100;
    unreadable.FailAt = 1000;
    MemoryDestination destination;
    try {
        pictures::DecodeJpeg(unreadable, destination);
        ADD_FAILURE() << "decoded";
    } catch (const CodecFailure& failure) {
        EXPECT_EQ(failure.What, CodecFailure::ReadFailed);
    }
    MemorySource source(Fixture("pictures/jpeg-444.jpg"));
    MemoryDestination refusing;
    // A destination refusing Start has its own StartRefused come out of DecodeJpeg unchanged.
    refusing.Refuse = true;
    EXPECT_THROW(pictures::DecodeJpeg(source, refusing), StartRefused);
}

// A picture of width x height, smooth gradients, in rows padded past their pixels with bytes no encoder may read
// into the picture.
struct Picture {
    // The stride of 3 * width + 7 leaves seven 0xEE bytes after each row's pixels; channel 0 rises
    // along the diagonal, channel 1 down the rows and channel 2 across, and std::max keeps a 1 x 1
    // picture from dividing by zero.
    Picture(int width, int height) : Width(width), Height(height), Stride(3 * width + 7)
    {
        Bytes.assign(static_cast<std::size_t>(Stride) * height, 0xEE);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t* pixel = Bytes.data() + Stride * y + 3 * x;
                pixel[0] = static_cast<std::uint8_t>(255 * (x + y) / std::max(width + height - 2, 1));
                pixel[1] = static_cast<std::uint8_t>(255 * y / std::max(height - 1, 1));
                pixel[2] = static_cast<std::uint8_t>(255 * x / std::max(width - 1, 1));
            }
    }
    // The pixels made busy, each of its own colour, so that the file is
    // about as large as the pixels.
    Picture& Busy()
    {
        // Only the pixel bytes change; the 0xEE padding after each row stays.
        for (int y = 0; y < Height; ++y)
            for (int i = 0; i < 3 * Width; ++i)
                Bytes[Stride * y + i] = static_cast<std::uint8_t>((std::uint32_t(i + 7 * y) * 2654435761u) >> 24);
        return *this;
    }
    // Rows presents the padded buffer with its stride to the encoder; Packed drops the padding,
    // giving 3 * width bytes per row to compare with a destination's Packed.
    imaging::ConstPixelRows Rows() const { return {Bytes.data(), Stride, Width, Height}; }
    std::vector<std::uint8_t> Packed() const
    {
        std::vector<std::uint8_t> packed;
        for (int y = 0; y < Height; ++y)
            packed.insert(packed.end(), Bytes.begin() + Stride * y, Bytes.begin() + Stride * y + 3 * Width);
        return packed;
    }

    int Width, Height;
    std::ptrdiff_t Stride;
    std::vector<std::uint8_t> Bytes;
};

Bytes Encoded(const pictures::Encoding& picture)
{
    MemorySink sink;
    // A failed encoding is reported here and the test goes on with whatever the sink holds.
    EXPECT_TRUE(pictures::EncodeJpeg(picture, sink));
    return sink.Written;
}

// The markers of a file up to its scan, in order.
std::vector<int> MarkersOf(const Bytes& jpeg)
{
    std::vector<int> markers;
    // Walks segments after the start of image: each is FF, a marker and a big-endian length
    // counting itself, so the next marker sits 2 + length bytes on. The walk stops after the scan
    // marker FF DA, whose data carries no such length, or at a byte that is not FF.
    for (std::size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF; at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3])) {
        markers.push_back(jpeg[at + 1]);
        if (jpeg[at + 1] == 0xDA)
            break;
    }
    return markers;
}

TEST(JpegEncoding, DecodingGivesThePixelsBackWithinTheLossOfTheQuality)
{
    const struct {
        // LargestDifference is the most any byte may differ after the round trip; the lower
        // qualities are allowed more.
        int Width, Height, Quality, LargestDifference;
    } cases[] = {
        {1, 1, 92, 2},     {37, 23, 92, 10},  {64, 48, 100, 6},
        {300, 200, 92, 6}, {300, 200, 50, 12}, {1000, 700, 75, 10},
    };
    for (const auto& size : cases) {
        SCOPED_TRACE(std::to_string(size.Width) + " x " + std::to_string(size.Height) + " at "
                     + std::to_string(size.Quality));
        const Picture picture(size.Width, size.Height);
        const Decoded decoded = Decode(MemorySource(Encoded({picture.Rows(), nullptr, size.Quality, {}})));
        ASSERT_EQ(decoded.Destination.Width, size.Width);
        ASSERT_EQ(decoded.Destination.Height, size.Height);
        EXPECT_LE(LargestDifference(decoded.Destination.Packed(), picture.Packed()), size.LargestDifference);
        // An encoding given no profile must carry none.
        EXPECT_TRUE(decoded.Facts.ColourProfile.empty());
    }
}

TEST(JpegEncoding, TheFileStates96DotsPerInchAndNothingElseButTheProfile)
{
    const Picture picture(40, 30);
    const Bytes plain = Encoded({picture.Rows(), nullptr, 92, {}});
    // JFIF: units 1 (dots per inch) at 13, then the horizontal and vertical
    // densities.
    ASSERT_GT(plain.size(), 18u);
    // Bytes 6 to 10 follow the start of image (2 bytes), the APP0 marker (2) and its length (2).
    EXPECT_EQ(Bytes(plain.begin() + 6, plain.begin() + 11), (Bytes{'J', 'F', 'I', 'F', 0}));
    EXPECT_EQ(Bytes(plain.begin() + 13, plain.begin() + 18), (Bytes{1, 0, 96, 0, 96}));
    // After JFIF come two quantisation tables (DB), the baseline frame (C0), four Huffman tables
    // (C4) and the scan, with no other segment between.
    EXPECT_EQ(MarkersOf(plain), (std::vector<int>{0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA}));

    // A profile larger than one segment holds, back exactly.
    Bytes profile(150000);
    for (std::size_t i = 0; i < profile.size(); ++i)
        profile[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
    const Bytes withProfile = Encoded({picture.Rows(), nullptr, 92, profile});
    EXPECT_EQ(MarkersOf(withProfile), (std::vector<int>{0xE0, 0xE2, 0xE2, 0xE2, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4,
                                                        0xC4, 0xDA}));
    EXPECT_EQ(Decode(MemorySource(withProfile)).Facts.ColourProfile, profile);
}

TEST(JpegEncoding, RowsFilledWhileTheyAreWrittenGiveTheSameFile)
{
    const Picture picture(500, 333);
    const Bytes whole = Encoded({picture.Rows(), nullptr, 85, {}});
    // A second thread marks rows filled ten at a time while the encoder reads them through filled;
    // the file must equal the one written with every row ready.
    FilledRows filled(picture.Height, false);
    std::thread filling([&] {
        for (int y = 0; y < picture.Height; y += 10)
            filled.MarkFilled(y, std::min(y + 10, picture.Height));
    });
    MemorySink sink;
    const bool written = pictures::EncodeJpeg({picture.Rows(), &filled, 85, {}}, sink);
    filling.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(sink.Written, whole);
}

TEST(JpegEncoding, AFailedWriteOrAnAbandonedFillingIsFalse)
{
    // Large enough to be handed on in several parts.
    Picture picture(1000, 600);
    picture.Busy();
    MemorySink whole;
    ASSERT_TRUE(pictures::EncodeJpeg({picture.Rows(), nullptr, 100, {}}, whole));
    // The busy picture at quality 100 takes more than three sink writes, so a failure at write 1,
    // 2 or 3 each happens while the encoding is still going.
    ASSERT_GT(whole.Writes, 3);
    for (int failing : {1, 2, 3}) {
        SCOPED_TRACE("write " + std::to_string(failing));
        MemorySink sink;
        sink.FailOnWrite = failing;
        EXPECT_FALSE(pictures::EncodeJpeg({picture.Rows(), nullptr, 100, {}}, sink));
        EXPECT_EQ(sink.Writes, failing);  // no write after the failed one
    }
    // Abandoned with none, 64 or all but the last of the 600 rows filled, the encoding must return
    // false.
    for (int rowsFilled : {0, 64, 599}) {
        SCOPED_TRACE(std::to_string(rowsFilled) + " rows filled");
        FilledRows filled(picture.Height, false);
        filled.MarkFilled(0, rowsFilled);
        filled.Abandon();
        MemorySink sink;
        EXPECT_FALSE(pictures::EncodeJpeg({picture.Rows(), &filled, 92, {}}, sink));
    }
    // A picture too wide for the format's sizes.
    const Picture wide(70000, 1);
    MemorySink sink;
    EXPECT_FALSE(pictures::EncodeJpeg({wide.Rows(), nullptr, 92, {}}, sink));
}

// The pixels of a PPM or PGM (as djpeg writes them) as blue, green, red.
Bytes PixelsOfNetpbm(const Bytes& file, int& width, int& height)
{
    // Parses the kind, width, height and maximum; %n records where the header text ends, and
    // header + 1 skips the one whitespace byte after the maximum. A header that does not parse
    // gives no pixels. P6 has three bytes per pixel and any other kind one, repeated into all
    // three channels; c running from 2 down to 0 puts each pixel's bytes in reverse order.
    const std::string text(file.begin(), file.end());
    char kind = 0;
    int maximum = 0, header = 0;
    if (std::sscanf(text.c_str(), "P%c %d %d %d%n", &kind, &width, &height, &maximum, &header) != 4)
        return {};
    const int channels = kind == '6' ? 3 : 1;
    Bytes pixels;
    for (std::size_t at = header + 1; at + channels <= file.size(); at += channels)
        for (int c = 2; c >= 0; --c)
            pixels.push_back(file[at + (channels == 3 ? c : 0)]);
    return pixels;
}

// Files as the format's reference encoder writes them in every way it can,
// decoded to the pixels its reference decoder gives.
TEST(JpegDecoding, EveryWayOfCodingGivesThePixelsOfTheReferenceDecoder)
{
    const ToolFolder folder;
    // The test is skipped, not failed, when the reference tools are missing.
    if (!folder.Run("cjpeg -version") || !folder.Run("djpeg -version"))
        GTEST_SKIP() << "cjpeg and djpeg are not installed";
    const Picture picture(203, 117);
    memory_streams::WriteFileBytes(folder / "in.ppm", memory_streams::PpmOf(picture.Width, picture.Height, picture.Packed()));
    const char* const ways[] = {
        "-sample 2x2",      "-sample 1x1",         "-sample 2x1", "-sample 1x2",   "-sample 4x1",
        "-arithmetic",      "-progressive",        "-restart 1",  "-optimize",     "-grayscale",
        "-rgb",             "-progressive -arithmetic -sample 2x2",  "-quality 10", "-smooth 50",
    };
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(folder.Run("cjpeg " + std::string(way) + " -outfile out.jpg in.ppm"));
        ASSERT_TRUE(folder.Run("djpeg -outfile out.pnm out.jpg"));
        int width = 0, height = 0;
        const Bytes expected = PixelsOfNetpbm(ReadFileBytes(folder / "out.pnm"), width, height);
        const Decoded ours = Decode(MemorySource(ReadFileBytes(folder / "out.jpg")));
        EXPECT_EQ(ours.Destination.Width, width);
        EXPECT_EQ(ours.Destination.Height, height);
        // Exact equality is required here, not a tolerance as in the encoding tests.
        EXPECT_TRUE(ours.Destination.Packed() == expected);
    }
}

}  // namespace
