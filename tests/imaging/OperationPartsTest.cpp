#include "imaging/Counting.h"
#include "imaging/Operations.h"

#include "TestPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using imaging::Operation;
using imaging::PicturePart;

// What a destination holds before it is made: fresh memory may hold
// anything, so every part must write each of its pixels.
constexpr TestPicture::Bgr Stale = {7, 7, 7};

// The whole result as the command line makes it: in place, or filled.
TestPicture WholeResult(const Operation& operation, int value, TestPicture source)
{
    if (operation.Rewrite) {
        operation.Rewrite(source.Rows(), value);
        return source;
    }
    const imaging::PictureSize size = operation.SizeOf(value, source.Width(), source.Height());
    TestPicture destination(size.Width, size.Height, Stale);
    operation.Fill(value, source.Rows(), destination.Rows(), {});
    return destination;
}

// The result made part by part, in the order given, from a source that is
// only read.
TestPicture ResultInParts(const Operation& operation, int value, TestPicture& source,
                          const std::vector<PicturePart>& parts)
{
    imaging::PartSetting setting{value};
    if (operation.MeansOf)
        setting.Means = operation.MeansOf(imaging::CountLevels(source.Rows()));
    const imaging::PictureSize size = operation.SizeOf
                                          ? operation.SizeOf(value, source.Width(), source.Height())
                                          : imaging::PictureSize{source.Width(), source.Height()};
    TestPicture result(size.Width, size.Height, Stale);
    for (const PicturePart& part : parts)
        operation.MakePart(setting, source.Rows(), result.Rows(), part);
    return result;
}

// Ways to cut a width x height picture into parts, each in its order;
// some only for small pictures.
struct Tiling {
    const char* Name;
    std::vector<PicturePart> (*Parts)(int width, int height);
    bool SmallPicturesOnly = false;
};

// Parts of w x h, row of parts after row, from the top left.
std::vector<PicturePart> Grid(int width, int height, int w, int h)
{
    std::vector<PicturePart> parts;
    for (int top = 0; top < height; top += h)
        for (int left = 0; left < width; left += w)
            parts.push_back({left, top, std::min(left + w, width), std::min(top + h, height)});
    return parts;
}

std::vector<PicturePart> Reversed(std::vector<PicturePart> parts)
{
    std::ranges::reverse(parts);
    return parts;
}

const Tiling Tilings[] = {
    {"whole", [](int width, int height) { return std::vector<PicturePart>{{0, 0, width, height}}; }},
    {"single pixels, the last first", [](int width, int height) { return Reversed(Grid(width, height, 1, 1)); },
     true},
    {"5x3 parts", [](int width, int height) { return Grid(width, height, 5, 3); }},
    {"columns of one, the last first", [](int width, int height) { return Reversed(Grid(width, height, 1, height)); }},
    {"the edges first, then the middle",
     [](int width, int height) {
         std::vector<PicturePart> parts{{0, height - 1, width, height},
                                        {width - 1, 0, width, height},
                                         {0, 0, width, 1},
                                         {0, 0, 1, height},
                                         {1, 1, width - 1, height - 1}};
         std::erase_if(parts, [](const PicturePart& part) { return part.Left >= part.Right || part.Top >= part.Bottom; });
         return parts;
     }},
    {"64x32 parts, the last first", [](int width, int height) { return Reversed(Grid(width, height, 64, 32)); }},
};

struct Size {
    int Width, Height;
};

// The values each operation is tried with: its setting's default and ends,
// and for the angle a few turns of each kind.
std::vector<int> ValuesOf(const Operation& operation)
{
    if (!operation.Setting)
        return {0};
    if (operation.SizeOf)
        return {0, 30, 45, 90, -37, 180, 271};
    return {operation.Setting->Min, operation.Setting->Default, operation.Setting->Max};
}

}  // namespace

// Every operation's result made a part at a time from the unchanged source,
// whatever the parts and their order, is byte for byte the whole result made
// as the command line makes it, the rows' padding untouched.
TEST(OperationParts, AnyPartsInAnyOrderMakeTheWholeResult)
{
    for (const Size size : {Size{37, 23}, Size{1, 1}, Size{2, 3}, Size{1, 7}, Size{70, 1}, Size{301, 211}}) {
        const TestPicture source = NoisyPicture(size.Width, size.Height, 99u + size.Width);
        for (const Operation& operation : imaging::Operations()) {
            ASSERT_NE(operation.MakePart, nullptr) << operation.Name;
            for (const int value : ValuesOf(operation)) {
                const TestPicture whole = WholeResult(operation, value, source);
                for (const Tiling& tiling : Tilings) {
                    SCOPED_TRACE(std::string(operation.Name) + " " + std::to_string(value) + " on "
                                 + std::to_string(size.Width) + "x" + std::to_string(size.Height) + ", "
                                 + tiling.Name);
                    if (tiling.SmallPicturesOnly && size.Width * size.Height > 10000)
                        continue;
                    TestPicture read = source;
                    const TestPicture parts =
                        ResultInParts(operation, value, read, tiling.Parts(whole.Width(), whole.Height()));
                    EXPECT_EQ(parts.Bytes(), whole.Bytes());
                    EXPECT_EQ(read.Bytes(), source.Bytes());
                }
            }
        }
    }
}
