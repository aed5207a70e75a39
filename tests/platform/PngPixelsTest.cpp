// Every kind of PNG decodes to the pixels pinned for it: each colour type and
// depth, palettes shorter than their indexes, transparency, interlacing, and
// a photo with a colour profile; the pixels of the reader before, but where
// the codec departs from it on purpose (see ChangedPngPixels).
#include "platform/BitmapFiles.h"
#include "tests/pictures/PngPictures.h"
#include "tests/platform/PhotoFiles.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

namespace {

using namespace png_pictures;

// A pin as its line in the table, to compare or to paste.
std::string PinLine(const PinnedPixels& pin)
{
    char line[200];
    std::snprintf(line, sizeof line, "{\"%s\", %d, %d, 0x%016" PRIx64 "},", pin.Name.c_str(), pin.Width, pin.Height,
                  pin.Hash);
    return line;
}

}  // namespace

TEST(PngPixels, EveryKindOfPngDecodesToItsPinnedPixels)
{
    std::vector<PngPicture> pictures = PngPictures();
    const QByteArray photo = EncodedWithProfile(Quarters(), "PNG", AdobeRgbProfile());
    pictures.push_back({"photo with a colour profile", Bytes(photo.begin(), photo.end())});
    for (const PngPicture& picture : pictures) {
        SCOPED_TRACE(picture.Name);
        ASSERT_FALSE(picture.File.empty());
        const TBitmap bitmap = DecodePicture(
            QByteArray(reinterpret_cast<const char*>(picture.File.data()), static_cast<qsizetype>(picture.File.size())),
            PngKind());
        const std::string decoded =
            PinLine({picture.Name, bitmap.Width(), bitmap.Height(), HashOfRows(bitmap.SourceRows())});
        EXPECT_EQ(decoded, PinLine(CodecPixelsOf(picture.Name)));
    }
}
