// The PNG codec when memory runs short at any point: reading fails as out
// of resources (never as an invalid file), writing fails, and nothing is
// left half done.
#include "tests/pictures/PngPictures.h"
#include "tests/pictures/MemoryStreams.h"
#include "tests/platform/AllocationFault.h"

#include <gtest/gtest.h>

#include <new>

using namespace png_pictures;

TEST(PngMemory, ADecodingThatRunsShortOfMemoryAnywhereFailsAsOutOfResources)
{
    const std::string name = "interlaced rgba 16";  // a whole picture of libpng's rows besides the pixels
    Bytes file;
    for (const PngPicture& picture : PngPictures())
        if (picture.Name == name)
            file = picture.File;
    for (long allowed = 0;; ++allowed) {
        SCOPED_TRACE(allowed);
        memory_streams::MemorySource source(file);
        memory_streams::MemoryDestination destination;
        bool ran = false, failed = false;
        try {
            const AllocationFault fault(allowed);
            pictures::DecodePng(source, destination);
            ran = !fault.Failed();
            failed = fault.Failed();
        } catch (const pictures::CodecFailure& failure) {
            EXPECT_EQ(failure.What, pictures::CodecFailure::OutOfResources);
            failed = true;
        } catch (const std::bad_alloc&) {  // the destination's own memory
            failed = true;
        }
        if (ran) {
            EXPECT_EQ(HashOfRows(destination.Rows()), CodecPixelsOf(name).Hash);
            break;
        }
        EXPECT_TRUE(failed);
    }
}

TEST(PngMemory, AnEncodingThatRunsShortOfMemoryAnywhereFails)
{
    const int width = 30, height = 20;
    std::vector<std::uint8_t> pixels(std::size_t{3} * width * height);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 7);
    const pictures::Encoding picture{{pixels.data(), 3 * width, width, height}, nullptr, -1, SmallRgbProfile()};
    memory_streams::MemorySink whole;
    ASSERT_TRUE(pictures::EncodePng(picture, whole));
    for (long allowed = 0;; ++allowed) {
        SCOPED_TRACE(allowed);
        memory_streams::MemorySink sink;
        sink.Written.reserve(whole.Written.size());  // the sink's own memory is had before
        bool written, failed;
        {
            const AllocationFault fault(allowed);
            written = pictures::EncodePng(picture, sink);
            failed = fault.Failed();
        }
        EXPECT_EQ(written, !failed);
        if (!failed) {
            EXPECT_EQ(sink.Written, whole.Written);
            break;
        }
    }
}
