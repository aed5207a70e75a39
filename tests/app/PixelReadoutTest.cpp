/*
 * Checks the text PixelReadout gives for a place in a bitmap: its coordinates, its three channels
 * and the gray level of the grayscale operation. Any place outside the picture, and an empty
 * bitmap, give an empty string.
 */
#include "app/PixelReadout.h"

#include "tests/platform/TestFiles.h"

#include <gtest/gtest.h>

TEST(PixelReadout, GivesPlaceChannelsAndTheOperationsGrayLevel)
{
    const TBitmap picture = BitmapOf({{qRgb(255, 255, 255), qRgb(200, 100, 50)},
                                      {qRgb(0, 0, 0), qRgb(10, 10, 10)}});
    const struct {
        int X, Y;
        const char* Text;
    } cases[] = {
        {0, 0, "x 0, y 0: R 255, G 255, B 255, gray 254"},
        {1, 0, "x 1, y 0: R 200, G 100, B 50, gray 124"},
        {0, 1, "x 0, y 1: R 0, G 0, B 0, gray 0"},
        {1, 1, "x 1, y 1: R 10, G 10, B 10, gray 9"},
        {2, 0, ""},
        {0, 2, ""},
        {-1, 0, ""},
        {0, -1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PixelReadout(picture, c.X, c.Y), QString::fromLatin1(c.Text)) << c.X << ", " << c.Y;
    EXPECT_EQ(PixelReadout(TBitmap(), 0, 0), QString());
}
