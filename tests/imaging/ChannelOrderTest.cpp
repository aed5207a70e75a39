// A picture held red first is worked on where it lies: every operation, whole
// or in parts, and the counts give what they give for the same picture held
// blue first.
#include "imaging/Counting.h"
#include "imaging/Operations.h"

#include "TestPicture.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using imaging::ChannelOrder;

// The picture with each pixel's first and third byte swapped.
TestPicture Swapped(const TestPicture& picture)
{
    TestPicture swapped(picture.Width(), picture.Height());
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const TestPicture::Bgr p = picture.At(x, y);
            swapped.Set(x, y, {p[2], p[1], p[0]});
        }
    return swapped;
}

imaging::PixelRows InOrder(TestPicture& picture, ChannelOrder order)
{
    imaging::PixelRows rows = picture.Rows();
    rows.Order = order;
    return rows;
}

// The operation's whole result, in place or filled, on rows in order.
TestPicture WholeResult(const imaging::Operation& operation, TestPicture source, ChannelOrder order)
{
    const int value = operation.Setting ? operation.Setting->Default : 0;
    if (operation.Rewrite) {
        operation.Rewrite(InOrder(source, order), value);
        return source;
    }
    const imaging::PictureSize size = operation.SizeOf(value, source.Width(), source.Height());
    TestPicture destination(size.Width, size.Height);
    operation.Fill(value, InOrder(source, order), InOrder(destination, order), {});
    return destination;
}

// The result made in two parts side by side, from a source only read.
TestPicture ResultInParts(const imaging::Operation& operation, TestPicture& source, ChannelOrder order)
{
    imaging::PartSetting setting{operation.Setting ? operation.Setting->Default : 0};
    if (operation.MeansOf)
        setting.Means = operation.MeansOf(imaging::CountLevels(InOrder(source, order)));
    const imaging::PictureSize size = operation.SizeOf
                                          ? operation.SizeOf(setting.Value, source.Width(), source.Height())
                                          : imaging::PictureSize{source.Width(), source.Height()};
    TestPicture result(size.Width, size.Height);
    const int middle = size.Width / 2;
    for (const imaging::PicturePart part : {imaging::PicturePart{0, 0, middle, size.Height},
                                            imaging::PicturePart{middle, 0, size.Width, size.Height}})
        operation.MakePart(setting, InOrder(source, order), InOrder(result, order), part);
    return result;
}

// Wide enough for the vector loops and the planes of 64 pixels, with a
// remainder; tall enough to be split into bands on several threads.
TEST(ChannelOrder, EveryOperationGivesTheSameResultInEitherOrder)
{
    TestPicture blueFirst = NoisyPicture(611, 431, 5);
    TestPicture redFirst = Swapped(blueFirst);
    for (const imaging::Operation& operation : imaging::Operations()) {
        SCOPED_TRACE(operation.Name);
        const TestPicture expected = WholeResult(operation, blueFirst, ChannelOrder::Bgr);
        EXPECT_EQ(Swapped(WholeResult(operation, redFirst, ChannelOrder::Rgb)).Bytes(), expected.Bytes());
        EXPECT_EQ(Swapped(ResultInParts(operation, redFirst, ChannelOrder::Rgb)).Bytes(),
                  ResultInParts(operation, blueFirst, ChannelOrder::Bgr).Bytes());
    }
}

TEST(ChannelOrder, LevelsAreCountedByChannelInEitherOrder)
{
    TestPicture blueFirst = NoisyPicture(300, 7, 9);
    TestPicture redFirst = Swapped(blueFirst);
    const imaging::Histograms expected = imaging::CountLevels(blueFirst.Rows());
    const imaging::Histograms counted = imaging::CountLevels(InOrder(redFirst, ChannelOrder::Rgb));
    EXPECT_EQ(counted.Gray, expected.Gray);
    EXPECT_EQ(counted.Red, expected.Red);
    EXPECT_EQ(counted.Green, expected.Green);
    EXPECT_EQ(counted.Blue, expected.Blue);
}

}  // namespace
