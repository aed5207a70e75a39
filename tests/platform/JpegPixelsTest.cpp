// The pixels a JPEG decodes to, pinned: every subsampling with partial
// blocks at the edges, gray, progressive, CMYK (stored as YCCK), a file
// whose scan data is damaged but complete, and the photos with an EXIF
// orientation and an ICC profile. A reader that gives other pixels than
// these changes every result made from a JPEG: the codec's decoder gives
// them too, once its pixels are turned as their orientation says.
#include "imaging/Orientation.h"
#include "pictures/Codecs.h"
#include "platform/BitmapFiles.h"
#include "tests/pictures/MemoryStreams.h"
#include "tests/platform/PhotoFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <string>
#include <vector>

namespace {

QByteArray Fixture(const char* name)
{
    QFile file(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../fixtures/pictures/") + name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Scan data with bytes changed halfway, its end-of-image marker still there:
// the decoder finds codes that make no sense and goes on.
QByteArray Damaged(QByteArray jpeg)
{
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    const qsizetype middle = scan + (jpeg.size() - scan) / 2;
    for (qsizetype at = middle; at < middle + 8; ++at)
        jpeg[at] = static_cast<char>(0x5A);
    return jpeg;
}

// FNV-1a of 64 bits over the pixel bytes, row by row, blue green red.
std::uint64_t PixelHash(const TBitmap& bitmap)
{
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < bitmap.Height(); ++y)
        bytes.insert(bytes.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + 3 * bitmap.Width());
    return memory_streams::Fnv1a(bytes);
}

struct PinnedJpeg {
    std::string Name;
    QByteArray Bytes;
    int Width, Height;
    std::uint64_t Hash;
};

std::vector<PinnedJpeg> PinnedJpegs()
{
    return {
        {"4:4:4", Fixture("jpeg-444.jpg"), 37, 23, 0x50723a4951596c2aull},
        {"4:2:2", Fixture("jpeg-422.jpg"), 37, 23, 0x972a43baadc777d8ull},
        {"4:2:0", Fixture("jpeg-420.jpg"), 37, 23, 0x0c0b4a05dad79ae0ull},
        {"4:2:0 by Qt", Fixture("jpeg-colour.jpg"), 64, 48, 0xd93cd0e9c0dcde60ull},
        {"gray", Fixture("jpeg-gray.jpg"), 64, 48, 0x2f86752e434a2220ull},
        {"progressive", Fixture("jpeg-progressive.jpg"), 64, 48, 0xd93cd0e9c0dcde60ull},
        {"CMYK", Fixture("jpeg-cmyk.jpg"), 37, 23, 0xef309963d78ea14aull},
        {"damaged scan", Damaged(Fixture("jpeg-444.jpg")), 37, 23, 0xc31516f4b7167ca9ull},
        {"EXIF orientation 6", JpegWithOrientation(Quarters(), 6), 32, 64, 0x27dc39bb53f27cafull},
        {"EXIF orientation 3", JpegWithOrientation(Quarters(), 3), 64, 32, 0x8cbd5bff8b5b8173ull},
        {"ICC profile", EncodedWithProfile(Quarters(), "JPEG", AdobeRgbProfile()), 64, 32, 0x20683cacc1fb99fbull},
    };
}

TEST(JpegPixels, PictureReadingGivesThePinnedPixels)
{
    for (const PinnedJpeg& jpeg : PinnedJpegs()) {
        SCOPED_TRACE(jpeg.Name);
        const TBitmap read = DecodePicture(jpeg.Bytes, JpegKind());
        EXPECT_EQ(read.Width(), jpeg.Width);
        EXPECT_EQ(read.Height(), jpeg.Height);
        EXPECT_EQ(PixelHash(read), jpeg.Hash);
    }
}

TEST(JpegPixels, TheCodecGivesThePinnedPixels)
{
    for (const PinnedJpeg& jpeg : PinnedJpegs()) {
        SCOPED_TRACE(jpeg.Name);
        memory_streams::MemorySource source({jpeg.Bytes.begin(), jpeg.Bytes.end()});
        memory_streams::MemoryDestination stored;
        const pictures::DecodedFacts facts = pictures::DecodeJpeg(source, stored);
        const imaging::PictureSize size = imaging::OrientedSize(stored.Width, stored.Height, facts.Orientation);
        memory_streams::MemoryDestination shown;
        imaging::Orient(stored.Rows(), shown.Start(size.Width, size.Height), facts.Orientation);
        EXPECT_EQ(shown.Width, jpeg.Width);
        EXPECT_EQ(shown.Height, jpeg.Height);
        EXPECT_EQ(memory_streams::Fnv1a(shown.Packed()), jpeg.Hash);
    }
}

}  // namespace
