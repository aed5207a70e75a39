#include "CliRun.h"

#include <gtest/gtest.h>

namespace {

struct FilterCase {
    const char* operation;
    int centre, corner;
};

// A 3 x 3 black picture with a pure blue centre: the filters see blue 255
// there, and every neighbour beyond the border counts as 0.
TEST(Cli, FiltersWriteTheExpectedGrayLevels)
{
    const FilterCase cases[] = {
        {"lpf", 28, 28}, {"mpf", 0, 0}, {"edge", 0, 126}, {"dilate", 0, 255}, {"erode", 0, 0},
    };
    for (const FilterCase& c : cases) {
        CliFolder folder;
        std::vector<QRgb> pixels(9, qRgb(0, 0, 0));
        pixels[4] = qRgb(0, 0, 255);
        const QString input = folder.WriteBitmap("in.bmp", 3, 3, pixels);
        const CliRun run = folder.Run({c.operation, input, "out.bmp"});
        ASSERT_EQ(run.ExitCode, 0) << c.operation << run.Err.toStdString();
        EXPECT_EQ(PixelOf(folder.Path("out.bmp"), 1, 1), qRgb(c.centre, c.centre, c.centre) & 0xFFFFFF) << c.operation;
        EXPECT_EQ(PixelOf(folder.Path("out.bmp"), 0, 0), qRgb(c.corner, c.corner, c.corner) & 0xFFFFFF) << c.operation;
        EXPECT_EQ(PixelOf(folder.Path("out.bmp"), 2, 2), qRgb(c.corner, c.corner, c.corner) & 0xFFFFFF) << c.operation;
    }
}

}  // namespace
