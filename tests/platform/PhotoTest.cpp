// Photos as phones make them: a JPEG's EXIF orientation is applied when it
// is read; a JPEG's or PNG's ICC profile travels to a JPEG or PNG result,
// pixels untouched, and no other metadata does; every result states one
// resolution.
#include "platform/BitmapFiles.h"
#include "pictures/RunOperation.h"
#include "tests/platform/PhotoFiles.h"
#include "tests/platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTransform>

#include <string>

namespace {

QImage Rotated(const QImage& image, int degrees)
{
    return image.transformed(QTransform().rotate(degrees));
}

// How each orientation is shown, by Qt's own transformations of the
// picture as stored.
QImage Shown(const QImage& stored, int orientation)
{
    switch (orientation) {
    case 2: return stored.mirrored(true, false);
    case 3: return stored.mirrored(true, true);
    case 4: return stored.mirrored(false, true);
    case 5: return Rotated(stored, 90).mirrored(true, false);
    case 6: return Rotated(stored, 90);
    case 7: return Rotated(stored, 270).mirrored(true, false);
    case 8: return Rotated(stored, 270);
    default: return stored;
    }
}

QImage Rgb(const TBitmap& bitmap)
{
    return bitmap.Image().convertToFormat(QImage::Format_RGB32);
}

TEST(Photos, EveryOrientationIsShownUpright)
{
    const QImage stored = Rgb(DecodePicture(Encoded(Quarters(), "JPEG"), JpegKind()));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const TBitmap read = DecodePicture(JpegWithOrientation(Quarters(), orientation), JpegKind());
        EXPECT_EQ(Rgb(read), Shown(stored, orientation));
    }
    // A portrait photo stored turned a quarter counter-clockwise stands up:
    // what was the left column, blue below red, is now the top row.
    const TBitmap portrait = DecodePicture(JpegWithOrientation(Quarters(), 6), JpegKind());
    EXPECT_EQ(portrait.Width(), 32);
    EXPECT_EQ(portrait.Height(), 64);
    EXPECT_EQ(qBlue(PixelOf(portrait, 0, 0)) > 200 && qRed(PixelOf(portrait, 0, 0)) < 50, true);
    EXPECT_EQ(qRed(PixelOf(portrait, 31, 0)) > 200 && qBlue(PixelOf(portrait, 31, 0)) < 50, true);
}

// Written again, a turned photo carries no orientation: it is upright as
// it stands.
TEST(Photos, AResultCarriesNoOrientation)
{
    const TBitmap read = DecodePicture(JpegWithOrientation(Quarters(), 6), JpegKind());
    QTemporaryDir folder;
    WritePictureFile(read.SourceRows(), JpegKind(), folder.filePath("out.jpg"), 92, nullptr, read.ColourProfile());
    const QByteArray written = ReadFile(folder.filePath("out.jpg"));
    EXPECT_FALSE(HasExif(written));
    EXPECT_EQ(TBitmap(DecodePicture(written, JpegKind())).Width(), 32);
}

TEST(Photos, AJpegOrPngResultKeepsTheSourcesProfileAndNothingElse)
{
    const QByteArray profile = AdobeRgbProfile();
    QImage tagged = Quarters();
    tagged.setText(QStringLiteral("Description"), QStringLiteral("a camera's note"));
    const struct {
        const char* What;
        QByteArray Source;
        const PictureKind& SourceKind;
        const PictureKind& ResultKind;
    } cases[] = {
        {"JPEG to JPEG", EncodedWithProfile(tagged, "JPEG", profile), JpegKind(), JpegKind()},
        {"PNG to PNG", EncodedWithProfile(tagged, "PNG", profile), PngKind(), PngKind()},
        {"JPEG to PNG", EncodedWithProfile(tagged, "JPEG", profile), JpegKind(), PngKind()},
        {"PNG to JPEG", EncodedWithProfile(tagged, "PNG", profile), PngKind(), JpegKind()},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_EQ(ProfileOf(c.Source), profile);
        const TBitmap source = DecodePicture(c.Source, c.SourceKind);
        EXPECT_EQ(source.ColourProfile(), profile);
        // Through an operation, as the window and the command line run it.
        const TBitmap result = RunOperation(*imaging::FindOperation("negative"), 0, source);
        const QString name = folder.filePath(QStringLiteral("out.") + QLatin1String(c.ResultKind.Extension));
        WritePictureFile(result.SourceRows(), c.ResultKind, name, 92, nullptr, result.ColourProfile());
        const QByteArray written = ReadFile(name);
        EXPECT_EQ(ProfileOf(written), profile);
        EXPECT_FALSE(written.contains("a camera's note"));
        if (&c.ResultKind == &PngKind()) {  // lossless: the pixels are the result's, untouched
            EXPECT_TRUE(SameBitmap(DecodePicture(written, PngKind()), result));
        }
    }
}

// A bitmap result is the same bytes with or without a profile, and a
// source without a profile gives a result without one.
TEST(Photos, BitmapsAndPicturesWithoutAProfileAreUnchanged)
{
    const TBitmap source = DecodePicture(EncodedWithProfile(Quarters(), "PNG", AdobeRgbProfile()), PngKind());
    QTemporaryDir folder;
    WritePictureFile(source.SourceRows(), BitmapKind(), folder.filePath("with.bmp"), 92, nullptr, source.ColourProfile());
    WritePictureFile(source.SourceRows(), BitmapKind(), folder.filePath("without.bmp"));
    EXPECT_EQ(ReadFile(folder.filePath("with.bmp")), ReadFile(folder.filePath("without.bmp")));

    const TBitmap plain = DecodePicture(Encoded(Quarters(), "PNG"), PngKind());
    EXPECT_TRUE(plain.ColourProfile().isEmpty());
    WritePictureFile(plain.SourceRows(), PngKind(), folder.filePath("plain.png"), 92, nullptr, plain.ColourProfile());
    EXPECT_TRUE(ProfileOf(ReadFile(folder.filePath("plain.png"))).isEmpty());
}

// Every PNG states 3780 pixels per metre, whatever the image it was made
// from said.
TEST(Photos, EveryResultStatesOneResolution)
{
    QImage fine = Quarters();
    fine.setDotsPerMeterX(11811);
    fine.setDotsPerMeterY(11811);
    const TBitmap source = DecodePicture(Encoded(fine, "PNG"), PngKind());
    QTemporaryDir folder;
    WritePictureFile(source.SourceRows(), PngKind(), folder.filePath("out.png"));
    EXPECT_EQ(PngPixelsPerMetre(ReadFile(folder.filePath("out.png"))), WrittenPixelsPerMetre);
    EXPECT_EQ(WrittenPixelsPerMetre, 3780);
}

}  // namespace
