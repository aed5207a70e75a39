// Each operation's declared split holds of its results: what Dask and the
// benchmarks cut a picture by.
#include "imaging/Counting.h"
#include "imaging/Operations.h"

#include "TestPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using imaging::Operation;
using imaging::SplitKind;

constexpr int Width = 9, Height = 7;

TestPicture Rewritten(const Operation& operation, TestPicture picture)
{
    operation.Rewrite(picture.Rows(), operation.Setting ? operation.Setting->Default : 0);
    return picture;
}

// The pixel at (x, y) of source, as a picture of its own.
TestPicture PixelAlone(const TestPicture& source, int x, int y)
{
    TestPicture alone(1, 1);
    alone.Set(0, 0, source.At(x, y));
    return alone;
}

void ExpectEachPixelFromItselfAlone(const Operation& operation, const TestPicture& source)
{
    const TestPicture whole = Rewritten(operation, source);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            EXPECT_EQ(whole.At(x, y), Rewritten(operation, PixelAlone(source, x, y)).At(0, 0)) << x << ", " << y;
}

// Every pixel beyond the 3x3 about (x, y) changed, the result at (x, y) is
// the same.
void ExpectEachPixelFromItsNeighbourhood(const Operation& operation, const TestPicture& source)
{
    const TestPicture whole = Rewritten(operation, source);
    const TestPicture other = NoisyPicture(Width, Height, 99);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            TestPicture changed = other;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < Width && y + dy >= 0 && y + dy < Height)
                        changed.Set(x + dx, y + dy, source.At(x + dx, y + dy));
            EXPECT_EQ(whole.At(x, y), Rewritten(operation, changed).At(x, y)) << x << ", " << y;
        }
}

// Each pixel of the result is the pixel alone, made with the whole source's
// means.
void ExpectEachPixelFromItselfAndTheMeans(const Operation& operation, TestPicture source)
{
    ASSERT_NE(operation.MeansOf, nullptr);
    const imaging::PartSetting setting{0, operation.MeansOf(imaging::CountLevels(source.Rows()))};
    const TestPicture whole = Rewritten(operation, source);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            TestPicture alone = PixelAlone(source, x, y);
            TestPicture made(1, 1);
            operation.MakePart(setting, alone.Rows(), made.Rows(), {0, 0, 1, 1});
            EXPECT_EQ(whole.At(x, y), made.At(0, 0)) << x << ", " << y;
        }
}

TEST(OperationSplits, EachOperationsResultCanBeCutAsItsSplitSays)
{
    // Noise with a few dark and bright pixels, so that sums and clamps meet
    // their ends.
    TestPicture source = NoisyPicture(Width, Height, 7);
    source.Set(2, 2, {0, 0, 0});
    source.Set(6, 4, {255, 255, 255});
    for (const Operation& operation : imaging::Operations()) {
        SCOPED_TRACE(operation.Name);
        EXPECT_EQ(operation.MeansOf != nullptr, operation.Split == SplitKind::WholeMeans);
        EXPECT_EQ(operation.SizeOf != nullptr, operation.Split == SplitKind::NewSize);
        switch (operation.Split) {
        case SplitKind::PerPixel: ExpectEachPixelFromItselfAlone(operation, source); break;
        case SplitKind::Neighbourhood: ExpectEachPixelFromItsNeighbourhood(operation, source); break;
        case SplitKind::WholeMeans: ExpectEachPixelFromItselfAndTheMeans(operation, source); break;
        case SplitKind::NewSize: EXPECT_EQ(operation.Rewrite, nullptr); break;
        }
    }
}

TEST(OperationSplits, EachSplitHasItsOwnName)
{
    EXPECT_STREQ(imaging::SplitName(SplitKind::PerPixel), "pixel");
    EXPECT_STREQ(imaging::SplitName(SplitKind::Neighbourhood), "neighbourhood");
    EXPECT_STREQ(imaging::SplitName(SplitKind::WholeMeans), "means");
    EXPECT_STREQ(imaging::SplitName(SplitKind::NewSize), "new-size");
}

}  // namespace
