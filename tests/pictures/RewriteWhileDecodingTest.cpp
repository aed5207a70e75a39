// Per-pixel steps run on a picture's rows as its decoder delivers them, while
// a writer takes the rows that are done: the writer meets each row rewritten
// and final while the decoder still works on later ones, the last row only
// once the decoding succeeded, and what ended a decoding that failed; a
// picture turned after decoding, or a decoding with no thread of its own,
// comes back whole and unwritten.
#include "pictures/RewriteWhileDecoding.h"

#include "tests/imaging/ThreadsRefused.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int Width = 5, Height = 40, BatchRows = 4;  // Height / 2 ends a batch
const std::vector<std::uint8_t> Profile{'i', 'c', 'c'};

std::uint8_t Stored(int x, int y, int channel)
{
    return static_cast<std::uint8_t>(7 * x + 3 * y + channel);
}

void Add(const imaging::PixelRows& rows, int value)
{
    for (int y = 0; y < rows.Height; ++y)
        for (int i = 0; i < 3 * rows.Width; ++i)
            rows.ScanLine(y)[i] = static_cast<std::uint8_t>(rows.ScanLine(y)[i] + value);
}

void Double(const imaging::PixelRows& rows, int)
{
    for (int y = 0; y < rows.Height; ++y)
        for (int i = 0; i < 3 * rows.Width; ++i)
            rows.ScanLine(y)[i] = static_cast<std::uint8_t>(2 * rows.ScanLine(y)[i]);
}

// Two steps whose order shows: (stored + 5) * 2.
const std::vector<PixelRewrite> Steps{{Add, 5}, {Double, 0}};

std::uint8_t Rewritten(int x, int y, int channel)
{
    return static_cast<std::uint8_t>(2 * (Stored(x, y, channel) + 5));
}

struct CutShort {};

// A decoder of a Width x Height picture, telling orientation and the profile
// first, its rows delivered BatchRows at a time; after each batch it calls
// afterBatch with the rows delivered, and once failAfter rows are delivered
// (never when negative) it fails.
struct Decoding {
    int Orientation = 1;
    int FailAfter = -1;
    std::function<void(int rows)> AfterBatch = [](int) {};

    pictures::DecodedFacts operator()(pictures::RowsDestination& destination) const
    {
        destination.Orientation(Orientation);
        destination.ColourProfile(Profile);
        if (FailAfter == 0)
            throw CutShort();
        const imaging::PixelRows rows = destination.StartInOrder(Width, Height);
        for (int top = 0; top < Height; top += BatchRows) {
            destination.Writing(top, top + BatchRows);
            for (int y = top; y < top + BatchRows; ++y)
                for (int x = 0; x < Width; ++x)
                    for (int channel = 0; channel < 3; ++channel)
                        rows.ScanLine(y)[3 * x + channel] = Stored(x, y, channel);
            destination.Arrived(top + BatchRows);
            AfterBatch(top + BatchRows);
            if (top + BatchRows == FailAfter)
                throw CutShort();
        }
        return {Profile, Orientation};
    }
};

// What a writer met.
struct Written {
    int Calls = 0;
    bool Whole = false;  // every row final
    bool AllButTheLast = false;
    std::string Profile;
    std::vector<std::uint8_t> Pixels;  // 3 x Width bytes a row, once whole
};

ProfiledWriter WriterInto(Written& written)
{
    return [&written](const imaging::ConstPixelRows& rows, const FilledRows& filled, const std::string& profile) {
        ++written.Calls;
        written.Profile = profile;
        written.AllButTheLast = filled.WaitFor(0, rows.Height - 1);
        written.Whole = filled.WaitFor(0, rows.Height);
        if (!written.Whole)
            throw CutShort();
        for (int y = 0; y < rows.Height; ++y)
            written.Pixels.insert(written.Pixels.end(), rows.ScanLine(y), rows.ScanLine(y) + 3 * rows.Width);
    };
}

std::vector<std::uint8_t> Expected(std::uint8_t (*pixel)(int x, int y, int channel))
{
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            for (int channel = 0; channel < 3; ++channel)
                bytes.push_back(pixel(x, y, channel));
    return bytes;
}

std::vector<std::uint8_t> PixelsOf(const pictures::Picture& picture)
{
    std::vector<std::uint8_t> bytes;
    const imaging::ConstPixelRows rows = picture.SourceRows();
    for (int y = 0; y < rows.Height; ++y)
        bytes.insert(bytes.end(), rows.ScanLine(y), rows.ScanLine(y) + 3 * rows.Width);
    return bytes;
}

}  // namespace

// The decoder waits, halfway, until the writer has met the top half
// rewritten and final: a run that wrote only after the decoding would never
// end.
TEST(RewriteWhileDecoding, TheWriterTakesRewrittenRowsWhileTheRestAreDecoded)
{
    std::promise<void> topHalfMet;
    Decoding decoding;
    decoding.AfterBatch = [met = topHalfMet.get_future().share()](int rows) {
        if (rows == Height / 2)
            met.wait();
    };
    Written written;
    const std::optional<pictures::Picture> left = RewriteWhileDecoding(
        decoding, Steps, [&](const imaging::ConstPixelRows& rows, const FilledRows& filled, const auto& profile) {
            EXPECT_TRUE(filled.WaitFor(0, Height / 2));
            std::vector<std::uint8_t> top;
            for (int y = 0; y < Height / 2; ++y)
                top.insert(top.end(), rows.ScanLine(y), rows.ScanLine(y) + 3 * Width);
            EXPECT_TRUE(std::equal(top.begin(), top.end(), Expected(Rewritten).begin()));
            topHalfMet.set_value();
            WriterInto(written)(rows, filled, profile);
        });
    EXPECT_FALSE(left.has_value());
    EXPECT_EQ(written.Calls, 1);
    EXPECT_EQ(written.Profile, std::string(Profile.begin(), Profile.end()));
    EXPECT_EQ(written.Pixels, Expected(Rewritten));
}

// A decoder fails after some rows, or after all of them (a file cut after
// its pixels): the writer meets the rows before the last final, never the
// whole picture, and the decoder's failure is what the run raises; one that
// fails before its size is known starts no writer.
TEST(RewriteWhileDecoding, AFailedDecodingFailsTheWriteAndIsWhatIsRaised)
{
    const struct {
        const char* What;
        int FailAfter;
        int Calls;
        bool AllButTheLast;
    } cases[] = {
        {"before the size", 0, 0, false},
        {"midway", Height / 2, 1, false},
        {"after every row", Height, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Decoding decoding;
        decoding.FailAfter = c.FailAfter;
        Written written;
        bool writeFailed = false;
        try {
            RewriteWhileDecoding(decoding, Steps, [&](const auto& rows, const auto& filled, const auto& profile) {
                try {
                    WriterInto(written)(rows, filled, profile);
                } catch (const CutShort&) {
                    writeFailed = true;
                    throw std::runtime_error("write failed");
                }
            });
            ADD_FAILURE() << "nothing raised";
        } catch (const CutShort&) {
        }
        EXPECT_EQ(written.Calls, c.Calls);
        EXPECT_EQ(writeFailed, c.Calls == 1);
        EXPECT_EQ(written.AllButTheLast, c.AllButTheLast);
        EXPECT_FALSE(written.Whole);
    }
}

// A write that fails is raised once the decoding is done.
TEST(RewriteWhileDecoding, AFailedWriteIsRaisedAfterTheDecoding)
{
    int delivered = 0;
    Decoding decoding;
    decoding.AfterBatch = [&](int rows) { delivered = rows; };
    EXPECT_THROW(RewriteWhileDecoding(decoding, Steps,
                                      [](const auto&, const auto&, const auto&) { throw std::runtime_error("full"); }),
                 std::runtime_error);
    EXPECT_EQ(delivered, Height);
}

// A picture turned after decoding, or decoded without a thread of its own,
// is handed back as read, upright and with its profile, nothing written and
// no step run on it.
TEST(RewriteWhileDecoding, WhatCannotBeWrittenAsItArrivesComesBackUnwritten)
{
    for (const bool threadsRefused : {false, true}) {
        for (const int orientation : {1, 6}) {
            if (!threadsRefused && orientation == 1)
                continue;  // written as it arrives
            SCOPED_TRACE(std::string(threadsRefused ? "no thread, " : "") + "orientation "
                         + std::to_string(orientation));
            std::optional<ThreadsRefused> refused;
            if (threadsRefused)
                refused.emplace();
            Decoding decoding;
            decoding.Orientation = orientation;
            Written written;
            const std::optional<pictures::Picture> read = RewriteWhileDecoding(decoding, Steps, WriterInto(written));
            refused.reset();
            EXPECT_EQ(written.Calls, 0);
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(read->ColourProfile(), std::string(Profile.begin(), Profile.end()));
            if (orientation == 1) {
                EXPECT_EQ(PixelsOf(*read), Expected(Stored));
            } else {
                // Turned a quarter clockwise: the stored bottom left is the top left.
                ASSERT_EQ(read->Width(), Height);
                ASSERT_EQ(read->Height(), Width);
                EXPECT_EQ(read->SourceRows().ScanLine(0)[0], Stored(0, Height - 1, 0));
            }
        }
    }
}
