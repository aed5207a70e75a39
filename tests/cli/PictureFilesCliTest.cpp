// bmplab-cli on picture files as users have them: names that are not
// UTF-8, photos with an orientation and a colour profile.
#include "CliRun.h"
#include "tests/platform/PhotoFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The bytes of a name in folder, as the system knows it.
QByteArray BytesIn(const CliFolder& folder, const QByteArray& name)
{
    return QFile::encodeName(folder.Path(QStringLiteral("."))) + '/' + name;
}

QByteArray ReadBytesNamed(const QByteArray& name)
{
    QByteArray bytes;
    if (FILE* file = std::fopen(name.constData(), "rb")) {
        char block[4096];
        for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
            bytes.append(block, static_cast<qsizetype>(got));
        std::fclose(file);
    }
    return bytes;
}

// A file whose name is not UTF-8 is read and written, alone and in a batch;
// a message shows its bytes readably.
TEST(CliPictureFiles, ANameThatIsNotUtf8IsReadAndWritten)
{
    CliFolder folder;
    folder.WriteBitmap("in.bmp", 2, 1, {qRgb(10, 20, 30), qRgb(200, 100, 50)});
    ASSERT_EQ(rename(QFile::encodeName(folder.Path("in.bmp")).constData(), BytesIn(folder, "latin\xE9.bmp").constData()), 0);

    const CliRun single = folder.Shell("\"$CLI\" negative \"$(printf 'latin\\351.bmp')\" \"$(printf 'out\\351.bmp')\"");
    EXPECT_EQ(single.ExitCode, 0) << single.Err.toStdString();
    const CliRun batch = folder.Shell("\"$CLI\" negative --quiet -o batch \"$(printf 'latin\\351.bmp')\"");
    EXPECT_EQ(batch.ExitCode, 0) << batch.Err.toStdString();
    const QByteArray written = ReadBytesNamed(BytesIn(folder, "out\xE9.bmp"));
    EXPECT_TRUE(written.startsWith("BM"));
    EXPECT_EQ(ReadBytesNamed(BytesIn(folder, "batch/latin\xE9.bmp")), written);

    const CliRun missing = folder.Shell("\"$CLI\" negative \"$(printf 'gone\\351.bmp')\" out.bmp");
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_TRUE(missing.Err.contains("Cannot open file 'gone'$'\\351''.bmp'")) << missing.Err.toStdString();

    for (const QByteArray& name : {QByteArray("latin\xE9.bmp"), QByteArray("out\xE9.bmp"), QByteArray("batch/latin\xE9.bmp")})
        unlink(BytesIn(folder, name).constData());
}

// A batch's folder whose name is not UTF-8 is made under that name, and the
// results go into it.
TEST(CliPictureFiles, ABatchFolderWhoseNameIsNotUtf8IsMadeAndWrittenInto)
{
    CliFolder folder;
    folder.WriteBitmap("in.bmp", 2, 1, {qRgb(10, 20, 30), qRgb(200, 100, 50)});
    const CliRun batch = folder.Shell("\"$CLI\" negative --quiet -o \"$(printf 'd\\351')\" in.bmp");
    EXPECT_EQ(batch.ExitCode, 0) << batch.Err.toStdString();
    ASSERT_EQ(folder.Run({"negative", "in.bmp", "single.bmp"}).ExitCode, 0);
    EXPECT_EQ(ReadBytesNamed(BytesIn(folder, "d\xE9/in.bmp")), folder.Read("single.bmp"));
    unlink(BytesIn(folder, "d\xE9/in.bmp").constData());
    rmdir(BytesIn(folder, "d\xE9").constData());
}

// A portrait photo comes out upright, whatever kind is written, and a JPEG
// result carries no orientation.
TEST(CliPictureFiles, APhotoComesOutUpright)
{
    CliFolder folder;
    folder.WriteFile("photo.jpg", JpegWithOrientation(Quarters(), 6));
    for (const char* output : {"out.bmp", "out.png", "out.jpg"}) {
        SCOPED_TRACE(output);
        const CliRun run = folder.Run({"negative", "photo.jpg", output});
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        const QByteArray written = folder.Read(output);
        const QImage image = QImage::fromData(written);
        ASSERT_EQ(image.size(), QSize(32, 64));
        // The negative of blue (the stored bottom left) is now at the top left.
        EXPECT_GT(qRed(image.pixel(0, 0)), 200);
        EXPECT_LT(qBlue(image.pixel(0, 0)), 50);
        EXPECT_FALSE(HasExif(written));
    }
}

// A JPEG or PNG result keeps a JPEG's or PNG's colour profile, from a file
// or through standard input and output.
TEST(CliPictureFiles, AResultKeepsTheSourcesColourProfile)
{
    const QByteArray profile = AdobeRgbProfile();
    CliFolder folder;
    folder.WriteFile("photo.jpg", EncodedWithProfile(Quarters(), "JPEG", profile));
    folder.WriteFile("drawing.png", EncodedWithProfile(Quarters(), "PNG", profile));
    const struct {
        const char* What;
        QStringList Arguments;
        const char* Output;  // nullptr: standard output
    } cases[] = {
        {"JPEG to JPEG", {"gray", "photo.jpg", "out.jpg"}, "out.jpg"},
        {"PNG to PNG", {"gray", "drawing.png", "out.png"}, "out.png"},
        {"JPEG to PNG", {"gray", "photo.jpg", "from-jpeg.png"}, "from-jpeg.png"},
        {"batch", {"gray", "--quiet", "-o", "batch", "photo.jpg"}, "batch/photo.jpg"},
        {"rotated", {"rotate", "-a", "30", "photo.jpg", "turned.png"}, "turned.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const CliRun run = folder.Run(c.Arguments);
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_EQ(ProfileOf(folder.Read(c.Output)), profile);
    }
    const CliRun piped = folder.Shell("\"$CLI\" gray - --format png - < photo.jpg");
    ASSERT_EQ(piped.ExitCode, 0) << piped.Err.toStdString();
    EXPECT_EQ(ProfileOf(piped.OutBytes), profile);

    // A bitmap source has none to keep.
    folder.WriteBitmap("plain.bmp", 2, 1, {qRgb(1, 2, 3), qRgb(4, 5, 6)});
    ASSERT_EQ(folder.Run({"gray", "plain.bmp", "plain.png"}).ExitCode, 0);
    EXPECT_TRUE(ProfileOf(folder.Read("plain.png")).isEmpty());
}

}  // namespace
