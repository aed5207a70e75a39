// 16-bit bitmaps under the headers without bit fields (core and OS/2) are
// widened by a shift, as they always were: full 5-bit intensity is 248.
#include "platform/BitmapFiles.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>

namespace {

void Put(QByteArray& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>(value >> (8 * i)));
}

// A 2 x 1 bitmap of 16-bit pixels white (0x7FFF) and blue 1 (0x0001).
QByteArray Bitmap16(int infoSize)
{
    QByteArray info;
    Put(info, static_cast<std::uint32_t>(infoSize), 4);
    if (infoSize == 12) {
        Put(info, 2, 2);
        Put(info, 1, 2);
    } else {
        Put(info, 2, 4);
        Put(info, 1, 4);
    }
    Put(info, 1, 2);
    Put(info, 16, 2);
    info.append(QByteArray(infoSize - info.size(), '\0'));
    QByteArray bytes("BM");
    Put(bytes, static_cast<std::uint32_t>(14 + infoSize + 4), 4);
    Put(bytes, 0, 4);
    Put(bytes, static_cast<std::uint32_t>(14 + infoSize), 4);
    bytes += info;
    Put(bytes, 0x7FFF, 2);
    Put(bytes, 0x0001, 2);
    return bytes;
}

}  // namespace

TEST(OtherDepths, SixteenBitsUnderCoreAndOs2HeadersAreShifted)
{
    for (int infoSize : {12, 64}) {
        SCOPED_TRACE(infoSize);
        const TBitmap picture = DecodePicture(Bitmap16(infoSize), BitmapKind());
        ASSERT_EQ(picture.Width(), 2);
        const std::uint8_t* row = picture.ScanLine(0);
        EXPECT_EQ(std::vector<int>(row, row + 6), (std::vector<int>{248, 248, 248, 8, 0, 0}));
    }
}
