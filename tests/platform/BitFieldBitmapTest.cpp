// Bitmaps of 16 and 32 bits per pixel whose channels are bit fields: each
// channel of any depth becomes round(v * 255 / max), max the largest value
// its field holds.
#include "platform/BitmapFiles.h"
#include "tests/platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The compression field's values for a plain bitmap and for one whose channel masks are given;
// only Bitfields makes BitFieldFile write the masks.
constexpr std::uint32_t NoCompression = 0, Bitfields = 3;

struct Masks {
    std::uint32_t Red, Green, Blue;
};

struct BitFieldCase {
    const char* Name;
    int BitsPerPixel;
    std::uint32_t Compression;
    int InfoSize;   // 40, or 108 and 124 with the masks inside the header
    bool TopFirst;
    Masks Fields;   // what the file's masks are, or stand for without them
};

// Cases[0] and Cases[2] are picked by index in FullIntensityIsWhite, so reordering the first three
// entries changes what that test covers. The case without green has a zero mask, which FieldAt and
// Expected map to 0.
const BitFieldCase Cases[] = {
    {"5-5-5 without masks", 16, NoCompression, 40, false, {0x7C00, 0x03E0, 0x001F}},
    {"5-5-5 with masks", 16, Bitfields, 40, false, {0x7C00, 0x03E0, 0x001F}},
    {"5-6-5 with masks", 16, Bitfields, 40, false, {0xF800, 0x07E0, 0x001F}},
    {"5-6-5 top first", 16, Bitfields, 40, true, {0xF800, 0x07E0, 0x001F}},
    {"5-6-5 in a 108-byte header", 16, Bitfields, 108, false, {0xF800, 0x07E0, 0x001F}},
    {"4-4-4 in a 124-byte header", 16, Bitfields, 124, false, {0x0F00, 0x00F0, 0x000F}},
    {"32-bit 10-10-10", 32, Bitfields, 40, false, {0x3FF00000, 0x000FFC00, 0x000003FF}},
    {"32-bit 11-10-11", 32, Bitfields, 40, false, {0xFFE00000, 0x001FF800, 0x000007FF}},
    {"32-bit 3-bit and 1-bit fields", 32, Bitfields, 40, false, {0x00000007, 0x00000100, 0x00F00000}},
    {"32-bit 8-8-8 blue high", 32, Bitfields, 108, false, {0x000000FF, 0x0000FF00, 0x00FF0000}},
    {"32-bit without green", 32, Bitfields, 40, false, {0x00FF0000, 0x00000000, 0x000000FF}},
};

void Put(QByteArray& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A bitmap file of the case's layout whose pixel (x, y) holds values[y][x].
QByteArray BitFieldFile(const BitFieldCase& c, const std::vector<std::vector<std::uint32_t>>& values)
{
    const int height = static_cast<int>(values.size()), width = static_cast<int>(values[0].size());
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 16 bits give (80 + 31) / 32 * 4 = 12
    // bytes, and at 32 bits (160 + 31) / 32 * 4 = 20.
    const int rowBytes = (width * c.BitsPerPixel + 31) / 32 * 4;
    const bool masksAfterHeader = c.InfoSize == 40 && c.Compression == Bitfields;
    // A 40-byte header with Bitfields is followed by 12 bytes of masks, so pixels start at 14 + 40
    // + 12 = 66. With 108 or 124 bytes the masks sit inside the header, at 14 + 108 = 122 for
    // example.
    const int pixelsStart = 14 + c.InfoSize + (masksAfterHeader ? 12 : 0);
    QByteArray bytes("BM");
    Put(bytes, pixelsStart + rowBytes * height, 4);
    Put(bytes, 0, 4);
    Put(bytes, pixelsStart, 4);
    Put(bytes, c.InfoSize, 4);
    Put(bytes, width, 4);
    // A negative height marks rows stored top first; the int converts to uint32_t, so Put writes
    // its two's complement bytes.
    Put(bytes, c.TopFirst ? -height : height, 4);
    Put(bytes, 1, 2);
    Put(bytes, c.BitsPerPixel, 2);
    Put(bytes, c.Compression, 4);
    Put(bytes, rowBytes * height, 4);
    Put(bytes, 2835, 4);
    Put(bytes, 2835, 4);
    Put(bytes, 0, 4);
    Put(bytes, 0, 4);
    // The masks are written right after the 40 common header bytes, so in the larger headers they
    // fill that header's mask fields.
    if (c.Compression == Bitfields) {
        Put(bytes, c.Fields.Red, 4);
        Put(bytes, c.Fields.Green, 4);
        Put(bytes, c.Fields.Blue, 4);
    }
    // This zero-fills whatever the larger header holds past its masks, up to pixelsStart.
    bytes.append(QByteArray(pixelsStart - bytes.size(), '\0'));  // the rest of a larger header
    for (int row = 0; row < height; ++row) {
        // Bottom-up files store the picture's last row first, so values[height - 1] is written
        // first.
        const auto& line = values[c.TopFirst ? row : height - 1 - row];
        QByteArray bytesOfRow;
        for (std::uint32_t value : line)
            Put(bytesOfRow, value, c.BitsPerPixel / 8);
        // leftJustified pads the row with zeros up to rowBytes.
        bytes.append(bytesOfRow.leftJustified(rowBytes, '\0'));
    }
    return bytes;
}

// The value of a channel's field at a fraction of its largest, put in
// place.
std::uint32_t FieldAt(std::uint32_t mask, double fraction)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    // For mask 0x07E0: shift 5 and max 63, so a fraction of 0.5 gives lround(31.5) = 32, which
    // becomes 32 << 5 = 0x0400. The final & keeps the result inside its field.
    return (static_cast<std::uint32_t>(std::lround(max * fraction)) << shift) & mask;
}

// The channel's 8-bit value, computed from the rule itself.
int Expected(std::uint32_t pixel, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const double max = static_cast<double>(mask >> shift);
    // Rounds half up: 0x0400 under mask 0x07E0 is 32, and 32 * 255 / 63 = 129.52 rounds to 130.
    return static_cast<int>(std::floor(((pixel & mask) >> shift) * 255.0 / max + 0.5));
}

TEST(BitFieldBitmaps, EveryChannelIsScaledToItsFullRange)
{
    // Fractions of full intensity, each channel taking its own so that a
    // channel read from another's field shows.
    const double fractions[] = {0.0, 1.0, 0.5, 1.0 / 31, 0.25, 0.75, 30.0 / 31, 0.1};
    for (const BitFieldCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::vector<std::uint32_t>> values(3, std::vector<std::uint32_t>(5));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const int i = 5 * y + x;
                // Offsets of 0, 3 and 5 into the eight fractions give each channel of a pixel a
                // different value. The 15 pixels run through every fraction.
                values[y][x] = FieldAt(c.Fields.Red, fractions[i % 8]) | FieldAt(c.Fields.Green, fractions[(i + 3) % 8])
                               | FieldAt(c.Fields.Blue, fractions[(i + 5) % 8]);
            }
        // PixelOf reads by (x, y) from the top, so a TopFirst case and a bottom-up case with the
        // same values are checked against the same expectations.
        const TBitmap read = DecodePicture(BitFieldFile(c, values), BitmapKind());
        ASSERT_EQ(read.Width(), 5);
        ASSERT_EQ(read.Height(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const std::uint32_t v = values[y][x];
                EXPECT_EQ(PixelOf(read, x, y),
                          qRgb(Expected(v, c.Fields.Red), Expected(v, c.Fields.Green), Expected(v, c.Fields.Blue)))
                    << "pixel " << x << ", " << y;
            }
    }
}

// Full 5- and 6-bit intensity is 255, not 248 or 252.
TEST(BitFieldBitmaps, FullIntensityIsWhite)
{
    for (const BitFieldCase& c : {Cases[0], Cases[2]}) {
        SCOPED_TRACE(c.Name);
        // One pixel with every mask bit set, the largest value of each field.
        const TBitmap read = DecodePicture(BitFieldFile(c, {{c.Fields.Red | c.Fields.Green | c.Fields.Blue}}), BitmapKind());
        EXPECT_EQ(PixelOf(read, 0, 0), qRgb(255, 255, 255));
    }
}

// The fixtures of 16 bits keep the top bits of the 24-bit twin's colours,
// which load scaled.
TEST(BitFieldBitmaps, SixteenBitFixturesLoadScaled)
{
    const QString pictures = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../fixtures/pictures/"));
    const TBitmap rgb24 = ReadPictureFile(pictures + QStringLiteral("rgb24.bmp"), BitmapKind());
    const struct {
        const char* Name;
        int RedBits, GreenBits, BlueBits;
    } fixtures[] = {{"rgb16.bmp", 5, 5, 5}, {"rgb16-565.bmp", 5, 6, 5}};
    const auto scaled = [](int value, int bits) {
        const int max = (1 << bits) - 1;
        // The fixture keeps the top bits of each 24-bit channel: 255 at 5 bits is 31, which scales
        // back to 255, while 200 at 6 bits is 50, which scales to 202.38 and rounds to 202.
        return static_cast<int>(std::floor((value >> (8 - bits)) * 255.0 / max + 0.5));
    };
    for (const auto& fixture : fixtures) {
        SCOPED_TRACE(fixture.Name);
        const TBitmap read = ReadPictureFile(pictures + QLatin1String(fixture.Name), BitmapKind());
        // The pixel loop below compares by position, so the sizes must match first.
        ASSERT_EQ(read.Width(), rgb24.Width());
        ASSERT_EQ(read.Height(), rgb24.Height());
        for (int y = 0; y < read.Height(); ++y)
            for (int x = 0; x < read.Width(); ++x) {
                const QRgb twin = PixelOf(rgb24, x, y);
                EXPECT_EQ(PixelOf(read, x, y), qRgb(scaled(qRed(twin), fixture.RedBits), scaled(qGreen(twin), fixture.GreenBits),
                                                    scaled(qBlue(twin), fixture.BlueBits)))
                    << "pixel " << x << ", " << y;
            }
    }
}

}  // namespace
