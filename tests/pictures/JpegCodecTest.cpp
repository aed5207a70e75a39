// JPEG through its codec library: rows as they arrive, what a file says
// beside its pixels, and every way a file or a destination fails. (The
// pixels themselves are pinned in tests/platform/JpegPixelsTest.cpp.)
#include "pictures/Codecs.h"
#include "tests/pictures/JpegTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;
using codec_test::StartRefused;
using codec_test::VectorDestination;
using codec_test::VectorSource;
using pictures::CodecFailure;

Bytes Fixture(const std::string& name)
{
    std::ifstream file(std::filesystem::path(__FILE__).parent_path() / "../fixtures" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

Bytes BigEndian16(std::size_t value)
{
    return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)};
}

// jpeg with a segment of marker and body put right after its start of image.
Bytes WithSegment(const Bytes& jpeg, std::uint8_t marker, const Bytes& body)
{
    const Bytes length = BigEndian16(body.size() + 2);
    Bytes with{jpeg[0], jpeg[1], 0xFF, marker, length[0], length[1]};
    with.resize(6 + body.size() + jpeg.size() - 2);
    std::copy(jpeg.begin() + 2, jpeg.end(), std::copy(body.begin(), body.end(), with.begin() + 6));
    return with;
}

// An EXIF block of one directory holding one orientation tag.
Bytes ExifWithOrientation(bool bigEndian, int orientation)
{
    const auto number = [&](std::uint32_t value, int bytes) {
        Bytes out;
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * (bigEndian ? bytes - 1 - i : i))));
        return out;
    };
    Bytes exif{'E', 'x', 'i', 'f', 0, 0};
    for (const Bytes& part : {Bytes(2, bigEndian ? 'M' : 'I'), number(42, 2), number(8, 4), number(1, 2),
                              number(0x0112, 2), number(3, 2), number(1, 4), number(orientation, 2), number(0, 2),
                              number(0, 4)})
        exif.insert(exif.end(), part.begin(), part.end());
    return exif;
}

// An ICC profile in one APP2 segment, as the profile's writers mark it.
Bytes IccSegmentBody(const Bytes& profile)
{
    Bytes body{'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1};
    body.insert(body.end(), profile.begin(), profile.end());
    return body;
}

// jpeg with the frame's size replaced.
Bytes Claiming(Bytes jpeg, int width, int height)
{
    for (std::size_t at = 2; at + 9 < jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0) {
            const Bytes h = BigEndian16(height), w = BigEndian16(width);
            jpeg[at + 5] = h[0], jpeg[at + 6] = h[1], jpeg[at + 7] = w[0], jpeg[at + 8] = w[1];
            break;
        }
    return jpeg;
}

struct Decoded {
    pictures::DecodedFacts Facts;
    VectorDestination Destination;
};

Decoded Decode(VectorSource source)
{
    Decoded decoded;
    decoded.Facts = pictures::DecodeJpeg(source, decoded.Destination);
    return decoded;
}

// The reason the decoding of bytes fails for, or -1 when it does not.
int FailureOf(const Bytes& bytes, VectorDestination& destination)
{
    VectorSource source(bytes);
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
        const Decoded decoded = Decode(VectorSource(Fixture(std::string("pictures/") + name)));
        const VectorDestination& rows = decoded.Destination;
        EXPECT_EQ(rows.Starts, 1);
        ASSERT_FALSE(rows.Arrivals.empty());
        EXPECT_TRUE(std::is_sorted(rows.Arrivals.begin(), rows.Arrivals.end(), std::less_equal<>()));
        EXPECT_GT(rows.Arrivals.front(), 0);
        EXPECT_EQ(rows.Arrivals.back(), rows.Height);
        EXPECT_TRUE(rows.PaddingUntouched());
    }
}

TEST(JpegDecoding, BytesInAnyPartsAndOfUnknownSizeGiveTheSamePixels)
{
    const Bytes jpeg = Fixture("pictures/jpeg-420.jpg");
    const Bytes whole = Decode(VectorSource(jpeg)).Destination.Packed();
    VectorSource byteByByte(jpeg);
    byteByByte.Part = 1;
    EXPECT_EQ(Decode(byteByByte).Destination.Packed(), whole);
    VectorSource pipe(jpeg);
    pipe.SizeKnown = false;
    EXPECT_EQ(Decode(pipe).Destination.Packed(), whole);
}

TEST(JpegDecoding, TheExifOrientationIsStatedInEitherByteOrder)
{
    const Bytes jpeg = Fixture("pictures/jpeg-444.jpg");
    EXPECT_EQ(Decode(VectorSource(jpeg)).Facts.Orientation, 1);
    for (bool bigEndian : {false, true})
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE((bigEndian ? "MM " : "II ") + std::to_string(orientation));
            const Bytes exif = ExifWithOrientation(bigEndian, orientation);
            const Decoded decoded = Decode(VectorSource(WithSegment(jpeg, 0xE1, exif)));
            EXPECT_EQ(decoded.Facts.Orientation, orientation);
            EXPECT_EQ(decoded.Destination.Width, 37);  // the pixels are as stored
        }
    // Values outside 1 to 8, and blocks cut short, state nothing.
    EXPECT_EQ(Decode(VectorSource(WithSegment(jpeg, 0xE1, ExifWithOrientation(false, 9)))).Facts.Orientation, 1);
    Bytes cut = ExifWithOrientation(true, 6);
    cut.resize(cut.size() - 8);
    EXPECT_EQ(Decode(VectorSource(WithSegment(jpeg, 0xE1, cut))).Facts.Orientation, 1);
}

TEST(JpegDecoding, TheColourProfileComesAsStored)
{
    const Bytes jpeg = Fixture("pictures/jpeg-420.jpg");
    EXPECT_TRUE(Decode(VectorSource(jpeg)).Facts.ColourProfile.empty());
    Bytes profile(3000);
    for (std::size_t i = 0; i < profile.size(); ++i)
        profile[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_EQ(Decode(VectorSource(WithSegment(jpeg, 0xE2, IccSegmentBody(profile)))).Facts.ColourProfile, profile);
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
        VectorDestination destination;
        EXPECT_EQ(FailureOf(file.File, destination), CodecFailure::Invalid);
        EXPECT_EQ(destination.Starts, file.Starts);
    }
}

TEST(JpegDecoding, DamagedScanDataWithItsEndMarkerStillDecodes)
{
    Bytes jpeg = Fixture("pictures/jpeg-444.jpg");
    std::fill(jpeg.begin() + 700, jpeg.begin() + 708, 0x5A);
    EXPECT_EQ(Decode(VectorSource(jpeg)).Destination.Arrivals.back(), 23);
}

TEST(JpegDecoding, ASizeTheBytesCannotHoldIsRefusedBeforeThePixels)
{
    // 30000 x 30000 in 118 KB: at least 14 million blocks, one bit each.
    const Bytes comment(59000, 'x');
    const Bytes large =
        WithSegment(WithSegment(Claiming(Fixture("pictures/jpeg-420.jpg"), 30000, 30000), 0xFE, comment), 0xFE, comment);
    ASSERT_LE(large.size(), 118u << 10);
    VectorDestination destination;
    EXPECT_EQ(FailureOf(large, destination), CodecFailure::Invalid);
    EXPECT_EQ(destination.Starts, 0);

    // Beyond the bound of pixels the destination refuses it itself.
    VectorDestination refusing;
    refusing.Refuse = true;
    VectorSource beyond(Fixture("hostile/jpeg-claims-65500-square.jpg"));
    EXPECT_THROW(pictures::DecodeJpeg(beyond, refusing), StartRefused);
    EXPECT_EQ(refusing.Starts, 1);
}

TEST(JpegDecoding, WhatTheSourceOrTheDestinationThrowsComesThrough)
{
    VectorSource unreadable(Fixture("pictures/jpeg-progressive.jpg"));
    unreadable.Part = 100;
    unreadable.FailAt = 1000;
    VectorDestination destination;
    try {
        pictures::DecodeJpeg(unreadable, destination);
        ADD_FAILURE() << "decoded";
    } catch (const CodecFailure& failure) {
        EXPECT_EQ(failure.What, CodecFailure::ReadFailed);
    }
    VectorSource source(Fixture("pictures/jpeg-444.jpg"));
    VectorDestination refusing;
    refusing.Refuse = true;
    EXPECT_THROW(pictures::DecodeJpeg(source, refusing), StartRefused);
}

}  // namespace
