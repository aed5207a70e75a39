// A row wider than 715,827,882 pixels holds more than INT_MAX bytes: every
// offset into it must be computed wide enough. The row lies in a mapping
// that costs memory only for the pages written to.
#include "imaging/ContrastStretch.h"
#include "imaging/Counting.h"
#include "imaging/PointOperations.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>

namespace {

constexpr int Width = 715'827'883;
constexpr std::size_t Bytes = 3 * static_cast<std::size_t>(Width);
static_assert(Bytes > INT_MAX);

// A row of Width black pixels, its pages had only when written to.
class WideRow : public testing::Test {
protected:
    void SetUp() override
    {
        // Writing the row has every one of its pages: skip where the
        // machine has not that much memory free.
        const std::size_t free = static_cast<std::size_t>(sysconf(_SC_AVPHYS_PAGES)) * sysconf(_SC_PAGESIZE);
        if (free < Bytes + (std::size_t{1} << 30))
            GTEST_SKIP() << "a row of " << Bytes << " bytes needs that much memory free";
        void* mapped = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        bytes_ = static_cast<std::uint8_t*>(mapped);
    }
    void TearDown() override
    {
        if (bytes_)
            munmap(bytes_, Bytes);
    }

    imaging::PixelRows Rows() const { return {bytes_, static_cast<std::ptrdiff_t>(Bytes), Width, 1}; }
    std::uint8_t* PixelAt(std::ptrdiff_t x) const { return bytes_ + 3 * x; }

    std::uint8_t* bytes_ = nullptr;
};

using Pixel = std::array<std::uint8_t, 3>;

// The first, a middle and the last pixel, which the operations below treat
// each on its own.
constexpr std::ptrdiff_t Watched[] = {0, Width / 2, Width - 1};

TEST_F(WideRow, IsCountedToItsLastPixel)
{
    std::memcpy(PixelAt(Width - 1), Pixel{10, 20, 30}.data(), 3);
    const imaging::Histograms counted = imaging::CountLevels(Rows());
    EXPECT_EQ(counted.Blue[0], Width - 1u);
    EXPECT_EQ(counted.Blue[10], 1u);
    EXPECT_EQ(counted.Red[30], 1u);
}

TEST_F(WideRow, EveryPointOperationReachesItsLastPixel)
{
    const struct {
        const char* Name;
        std::function<void(const imaging::PixelRows&)> Run;
    } operations[] = {
        {"negative", imaging::Negative},
        {"gray", imaging::Grayscale},
        {"brightness", [](const imaging::PixelRows& rows) { imaging::Brightness(rows, 40); }},
        {"binarize", [](const imaging::PixelRows& rows) { imaging::Binarize(rows, 100); }},
        {"stretch", [](const imaging::PixelRows& rows) { imaging::StretchChannels(rows, {30, 60, 90}); }},
    };
    const Pixel marks[] = {{10, 200, 30}, {70, 80, 250}, {140, 5, 90}};
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.Name);
        // The watched pixels as a picture of their own, made the same way.
        std::array<std::uint8_t, 9> expected;
        for (int i = 0; i < 3; ++i) {
            std::memcpy(PixelAt(Watched[i]), marks[i].data(), 3);
            std::memcpy(&expected[3 * i], marks[i].data(), 3);
        }
        operation.Run({expected.data(), 9, 3, 1});
        operation.Run(Rows());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(std::memcmp(PixelAt(Watched[i]), &expected[3 * i], 3), 0) << "pixel " << Watched[i];
    }
}

}  // namespace
