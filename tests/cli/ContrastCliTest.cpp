/*
 * Runs the contrast and gray-contrast operations on one two-pixel bitmap and checks both written
 * pixels against their expected stretched colours, with alpha masked off the expected values.
 */
#include "CliRun.h"

#include <gtest/gtest.h>

namespace {

// One operation and the two colours it must write, for the input's left and right pixels.
struct ContrastCase {
    const char* operation;
    QRgb first, second;
};

// (100, 150, 200) and (0, 128, 255): channel means 50, 139 and 227 for
// contrast; gray levels 140 and 104, mean 122, for gray contrast.
TEST(Cli, ContrastStretchesWriteTheExpectedPixels)
{
    const ContrastCase cases[] = {
        {"contrast", qRgb(150, 161, 173), qRgb(0, 117, 255)},
        {"gray-contrast", qRgb(158, 158, 158), qRgb(86, 86, 86)},
    };
    for (const ContrastCase& c : cases) {
        CliFolder folder;
        const QString input = folder.WriteBitmap("in.bmp", 2, 1, {qRgb(100, 150, 200), qRgb(0, 128, 255)});
        const CliRun run = folder.Run({c.operation, input, "out.bmp"});
        ASSERT_EQ(run.ExitCode, 0) << c.operation << run.Err.toStdString();
        // The pixels are read at x 0 and 1 on the single row.
        EXPECT_EQ(PixelOf(folder.Path("out.bmp"), 0, 0), c.first & 0xFFFFFF) << c.operation;
        EXPECT_EQ(PixelOf(folder.Path("out.bmp"), 1, 0), c.second & 0xFFFFFF) << c.operation;
    }
}

}  // namespace
