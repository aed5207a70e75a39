/*
 * Tests that a file's extension picks its picture kind, and how TPicture loads files.
 * PictureFileTest gives each test its own temporary folder. Loaded gives a picture already holding
 * Colours through a real load, so a failing load can be checked to leave it untouched. Loads of
 * any kind or depth must come out as 24-bit BGR888 with the same pixels.
 */
#include "platform/TPicture.h"

#include "platform/Exception.h"
#include "tests/platform/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns the Exception's message, or a marker that can match no expected text when nothing is
// thrown; other exception types pass through.
QString MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return QString::fromStdString(e.Message());
    }
    return QStringLiteral("(nothing raised)");
}

// Six distinct colours in two rows of three, so swapped rows, swapped columns or red swapped with
// blue all change the comparison.
const TBitmap Colours = BitmapOf({{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                  {qRgb(10, 20, 30), qRgb(255, 255, 255), qRgb(0, 0, 0)}});

class PictureFileTest : public testing::Test {
protected:
    QString Path(const char* name) const { return folder.filePath(QString::fromUtf8(name)); }

    // A picture already loaded, which a failed load must leave as it was.
    TPicture Loaded()
    {
        Colours.SaveToFile(Path("before.bmp"));
        TPicture picture;
        picture.LoadFromFile(Path("before.bmp"));
        return picture;
    }

    QTemporaryDir folder;
};

}  // namespace

TEST(PictureKindTest, ExtensionAfterTheLastDotNamesTheKindWhateverItsCase)
{
    const struct {
        const char* FileName;
        // The kind's own extension can differ from the file's: photo.JPEG is jpg, s.tiff is tif
        // and h.HEIF is heic. A dot in a folder name, as in dir.bmp/file.png, is not read.
        const char* Extension;  // of the kind's own files
        const char* Name;
    } cases[] = {
        {"a.bmp", "bmp", "Bitmap"},   {"A.BMP", "bmp", "Bitmap"},   {"x.y.Bmp", "bmp", "Bitmap"},
        {"photo.jpg", "jpg", "JPEG"}, {"photo.JPEG", "jpg", "JPEG"}, {"p.png", "png", "PNG"},
        {"i.ico", "ico", "Icon"},     {"dir.bmp/file.png", "png", "PNG"},
        {"w.WebP", "webp", "WebP"},   {"s.tif", "tif", "TIFF"},      {"s.tiff", "tif", "TIFF"},
        {"h.heic", "heic", "HEIF"},   {"h.HEIF", "heic", "HEIF"},    {"a.avif", "avif", "AVIF"},
    };
    for (const auto& c : cases) {
        const PictureKind& kind = PictureKindOf(QString::fromUtf8(c.FileName));
        EXPECT_STREQ(kind.Extension, c.Extension) << c.FileName;
        EXPECT_STREQ(kind.Name, c.Name) << c.FileName;
    }
}

TEST(PictureKindTest, UnknownExtensionIsRefusedWithItsText)
{
    // The message keeps the extension as written, upper case included. Only the last extension
    // counts, and a name without a dot shows (.).
    const struct {
        const char* FileName;
        const char* Message;
    } cases[] = {
        {"notes.txt", "Unknown picture file extension (.txt)"},
        {"NOTES.TXT", "Unknown picture file extension (.TXT)"},
        {"picture.bmp.gif", "Unknown picture file extension (.gif)"},
        {"noextension", "Unknown picture file extension (.)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageOf([&] { PictureKindOf(QString::fromUtf8(c.FileName)); }), QString::fromUtf8(c.Message));
}

TEST_F(PictureFileTest, UnknownExtensionIsReportedBeforeTheFileIsOpened)
{
    TPicture picture = Loaded();
    // missing.txt does not exist, so getting the unknown-extension text rather than Cannot open
    // file shows the kind is checked first.
    EXPECT_EQ(MessageOf([&] { picture.LoadFromFile(Path("missing.txt")); }),
              QStringLiteral("Unknown picture file extension (.txt)"));
    EXPECT_TRUE(SameBitmap(picture.Bitmap(), Colours));
}

TEST_F(PictureFileTest, FailedLoadReportsItsTextAndKeepsThePicture)
{
    TPicture picture = Loaded();
    QDir(folder.path()).mkdir(QStringLiteral("folder.bmp"));
    WriteFile(Path("words.bmp"), "these bytes are no picture");
    WriteFile(Path("words.jpg"), "these bytes are no picture");
    // cut.bmp keeps only the first 40 bytes of a valid bitmap, ending inside its headers. A
    // missing file and a folder both read as cannot open, and the JPEG text names the kind taken
    // from the extension.
    WriteFile(Path("cut.bmp"), ReadFile(Path("before.bmp")).left(40));

    const struct {
        QString FileName;
        QString Message;
    } cases[] = {
        {Path("missing.bmp"), QStringLiteral("Cannot open file ") + Path("missing.bmp")},
        {Path("folder.bmp"), QStringLiteral("Cannot open file ") + Path("folder.bmp")},
        {Path("words.bmp"), QStringLiteral("Bitmap image is not valid")},
        {Path("cut.bmp"), QStringLiteral("Bitmap image is not valid")},
        {Path("words.jpg"), QStringLiteral("JPEG image is not valid")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageOf([&] { picture.LoadFromFile(c.FileName); }), c.Message);
        EXPECT_TRUE(SameBitmap(picture.Bitmap(), Colours)) << c.FileName.toStdString();
    }
}

// Whatever a file holds, the picture comes out as a 24-bit bitmap with the
// same pixels.
TEST_F(PictureFileTest, EveryKindAndDepthIsHeldAs24Bits)
{
    SavePaletteBitmap(Colours, Path("palette.bmp"));
    // Checking the header proves the conversion made a palette file rather than a direct one.
    ASSERT_LE(BitsPerPixel(ReadFile(Path("palette.bmp"))), 8);
    WriteFile(Path("deep.bmp"), Bitmap32File(Colours));
    Colours.Image().save(Path("picture.png"), "PNG");

    for (const char* name : {"palette.bmp", "deep.bmp", "picture.png"}) {
        TPicture picture;
        picture.LoadFromFile(Path(name));
        EXPECT_EQ(picture.Bitmap().Image().format(), QImage::Format_BGR888) << name;
        EXPECT_TRUE(SameBitmap(picture.Bitmap(), Colours)) << name;
    }
}

TEST_F(PictureFileTest, JpegIsDecodedIntoABitmapOfItsSize)
{
    // Only the size is checked, so the image is never filled; the upper-case .JPG also goes
    // through the case rule.
    QImage(5, 4, QImage::Format_RGB32).save(Path("photo.JPG"), "JPEG");
    TPicture picture;
    picture.LoadFromFile(Path("photo.JPG"));
    EXPECT_EQ(picture.Bitmap().Width(), 5);
    EXPECT_EQ(picture.Bitmap().Height(), 4);
}
