// What joins the codec libraries to the picture files: the sources of a
// decoder's bytes, the destination of its rows, the sink of an encoder's
// bytes, and the user's texts for a codec's failures.
#include "pictures/ByteSources.h"
#include "pictures/CodecReading.h"
#include "pictures/DescriptorWriting.h"
#include "pictures/Exception.h"
#include "pictures/PixelsDestination.h"
#include "tests/platform/SystemSeams.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

using pictures::CodecFailure;

// Reads step bytes at a time until Read returns 0; step must be at most 64, the size of part.
std::vector<std::uint8_t> AllOf(pictures::ByteSource& source, std::size_t step)
{
    std::vector<std::uint8_t> bytes;
    std::uint8_t part[64];
    while (const std::size_t got = source.Read(part, step))
        bytes.insert(bytes.end(), part, part + got);
    return bytes;
}

// A file of bytes, open for reading, gone with it.
class TemporaryFile {
public:
    // tmpfile gives an unnamed file; the duplicated descriptor keeps it open after fclose, and it
    // lasts until the destructor closes that descriptor.
    explicit TemporaryFile(const std::vector<std::uint8_t>& bytes)
    {
        std::FILE* file = std::tmpfile();
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fflush(file);
        fd_ = dup(fileno(file));
        std::fclose(file);
    }
    ~TemporaryFile() { close(fd_); }
    int Fd() const { return fd_; }

private:
    int fd_;
};

// Runs action and returns an Exception's message, or "CodecFailure " with the failure's What
// number; nothing thrown gives an empty text, and any other exception passes through.
std::string TextOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.Message();
    } catch (const CodecFailure& failure) {
        return "CodecFailure " + std::to_string(failure.What);
    }
    return "";
}

}  // namespace

TEST(CodecGlue, SourcesGiveEveryByteInOrderAndTheirSize)
{
    std::vector<std::uint8_t> bytes(1000);
    // The values i * 7 cast to a byte make misplaced or repeated chunks visible; 1000 is a
    // multiple of neither 64 nor 17, so both sources end on a short read.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    TemporaryFile file(bytes);
    FileByteSource fromFile(file.Fd(), 1000);
    EXPECT_EQ(fromFile.Size(), 1000);
    EXPECT_EQ(AllOf(fromFile, 64), bytes);
    MemoryByteSource fromMemory(bytes);
    EXPECT_EQ(fromMemory.Size(), 1000);
    EXPECT_EQ(AllOf(fromMemory, 17), bytes);
}

TEST(CodecGlue, AFileThatCannotBeReadIsAReadFailure)
{
    // /proc/self/mem opens, but reading its start, which is not mapped, fails on Linux; the
    // failure must come out as CodecFailure 2, the text a ReadFailed failure gives below.
    const int fd = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    FileByteSource source(fd, 100);
    std::uint8_t byte;
    EXPECT_EQ(TextOf([&] { source.Read(&byte, 1); }), "CodecFailure 2");
    close(fd);
}

TEST(CodecGlue, AStreamIsHeldUpToItsBound)
{
    int ends[2];
    // The writer is closed, so the pipe holds exactly ten bytes and then ends.
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "0123456789", 10), 10);
    close(ends[1]);
    std::vector<std::uint8_t> bytes;
    // A bound of 4 is reached before the end: false, with four bytes kept; the second call adds
    // the rest and returns true as the stream ends within its bound.
    EXPECT_FALSE(ReadStreamUpTo(ends[0], bytes, 4));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123");
    EXPECT_TRUE(ReadStreamUpTo(ends[0], bytes, 100));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
    close(ends[0]);
}

TEST(CodecGlue, TheDestinationChecksTheBoundAndRecordsArrivedRows)
{
    PixelsDestination destination;
    // 32768 x 32769 is refused as beyond resources; a width of 0 is a CodecFailure with What 0.
    EXPECT_EQ(TextOf([&] { destination.Start(32768, 32769); }), "Out of system resources");
    EXPECT_EQ(TextOf([&] { destination.Start(0, 5); }), "CodecFailure 0");
    const imaging::PixelRows rows = destination.Start(3, 2);
    EXPECT_EQ(rows.Width, 3);
    EXPECT_EQ(rows.Height, 2);
    EXPECT_EQ(destination.RowsArrived(), 0);
    destination.Arrived(1);
    EXPECT_EQ(destination.RowsArrived(), 1);
    // Three pixels of three bytes fill 9 bytes of each row; from there to the stride is padding.
    const PixelBuffer pixels = destination.Take();
    for (int y = 0; y < 2; ++y)  // padding is zero before any row arrives
        for (std::ptrdiff_t i = 9; i < pixels.Stride(); ++i)
            EXPECT_EQ(pixels.Rows().ScanLine(y)[i], 0);
}

TEST(CodecGlue, FailuresBecomeTheUsersTexts)
{
    std::vector<std::uint8_t> none;
    const struct {
        Decoder Decode;
        const char* Text;
    } cases[] = {
        {[](pictures::ByteSource&, pictures::RowsDestination&) -> pictures::DecodedFacts {
             throw CodecFailure{CodecFailure::Invalid};
         },
         "WebP image is not valid"},
        {[](pictures::ByteSource&, pictures::RowsDestination&) -> pictures::DecodedFacts {
             throw CodecFailure{CodecFailure::OutOfResources};
         },
         "Out of system resources"},
        {[](pictures::ByteSource&, pictures::RowsDestination&) -> pictures::DecodedFacts { throw std::bad_alloc(); },
         "Out of system resources"},
        {[](pictures::ByteSource&, pictures::RowsDestination& destination) -> pictures::DecodedFacts {
             // A picture too large, started from inside a decoder, reaches the same text as a
             // thrown OutOfResources.
             destination.Start(40000, 40000);
             return {};
         },
         "Out of system resources"},
        // Left for the caller, who names what could not be read.
        {[](pictures::ByteSource&, pictures::RowsDestination&) -> pictures::DecodedFacts {
             throw CodecFailure{CodecFailure::ReadFailed};
         },
         "CodecFailure 2"},
    };
    // Each decoder fails in its own way on empty input; DecodeWithCodec turns the failure into the
    // text, naming the codec for invalid data.
    for (const auto& failing : cases) {
        SCOPED_TRACE(failing.Text);
        MemoryByteSource bytes(none);
        EXPECT_EQ(TextOf([&] { DecodeWithCodec(failing.Decode, bytes, "WebP"); }), failing.Text);
    }
}

TEST(CodecGlue, ADecodedPictureIsTurnedUprightAndKeepsItsProfile)
{
    std::vector<std::uint8_t> none;
    MemoryByteSource bytes(none);
    // 2 x 1: blue, then red; orientation 6 turns it a quarter clockwise.
    const DecodedPicture decoded = DecodeWithCodec(
        [](pictures::ByteSource&, pictures::RowsDestination& destination) -> pictures::DecodedFacts {
            const imaging::PixelRows rows = destination.Start(2, 1);
            // Bytes go blue, green, red: the first pixel is blue, the second red.
            const std::uint8_t pixels[] = {255, 0, 0, 0, 0, 255};
            std::copy(std::begin(pixels), std::end(pixels), rows.ScanLine(0));
            destination.Arrived(1);
            // The colour profile bytes, then orientation 6.
            return {{1, 2, 3}, 6};
        },
        bytes, "JPEG");
    ASSERT_EQ(decoded.Pixels.Width(), 1);
    ASSERT_EQ(decoded.Pixels.Height(), 2);
    EXPECT_EQ(decoded.Pixels.Rows().ScanLine(0)[0], 255);  // blue on top
    EXPECT_EQ(decoded.Pixels.Rows().ScanLine(1)[2], 255);  // red below
    EXPECT_EQ(decoded.ColourProfile, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(CodecGlue, TheSinkWritesEveryByteOrSaysItFailed)
{
    const ReplacedSystemCalls replaced;
    std::vector<std::uint8_t> bytes(100000, 7);
    // Each tuple gives WriteFault::Install its two arguments and whether Write must succeed; the
    // first two cases, the second with a nonzero shortBy, must still end with all 100000 bytes in
    // the file, while the third, at 5000, must report failure.
    for (const auto& [failAt, shortBy, written] :
         {std::tuple{std::int64_t{-1}, std::size_t{0}, true}, {-1, 999, true}, {5000, 0, false}}) {
        SCOPED_TRACE(failAt);
        WriteFault::Install(failAt, shortBy);
        std::FILE* file = std::tmpfile();
        DescriptorSink sink(fileno(file));
        EXPECT_EQ(sink.Write(bytes.data(), bytes.size()), written);
        if (written) {
            EXPECT_EQ(lseek(fileno(file), 0, SEEK_END), 100000);
        }
        std::fclose(file);
    }
}
