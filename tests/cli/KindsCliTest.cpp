// OUTPUT's kind by --format, JPEG and WebP quality, the kinds of the codec
// libraries, names that cannot be written.
#include "CliRun.h"

#include <gtest/gtest.h>

namespace {

const QByteArray BitmapMagic("BM");
const QByteArray PngMagic("\x89PNG\r\n\x1a\n");
const QByteArray JpegMagic("\xFF\xD8\xFF");

QString Picture(const CliFolder& folder)
{
    std::vector<QRgb> pixels;
    for (int p = 0; p < 48; ++p)
        pixels.push_back(qRgb(p * 5, 255 - p * 3, (p * 37) % 256));
    return folder.WriteBitmap("in.bmp", 8, 6, pixels);
}

// The bytes gray writes of Picture to output with the options given.
QByteArray GrayWritten(CliFolder& folder, const QString& output, const QStringList& options)
{
    const CliRun run = folder.Run(QStringList{"gray", Picture(folder), output} + options);
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    return folder.Read(output);
}

// --format overrides the name (which says the kind otherwise: CliTest).
TEST(CliKinds, FormatOverridesTheName)
{
    struct KindCase {
        QStringList arguments;  // INPUT is prepended
        QString output;
        QByteArray magic;
    };
    const KindCase cases[] = {
        {{"--format", "png", "out.bmp"}, "out.bmp", PngMagic},
        {{"-f", "JPG", "out.png"}, "out.png", JpegMagic},
        {{"--format=jpg", "out"}, "out", JpegMagic},
        {{"--format", "jpeg", "out.bmp"}, "out.bmp", JpegMagic},
        {{"-f", "JPEG", "out"}, "out", JpegMagic},
        {{"-f", "bmp", "out.gif"}, "out.gif", BitmapMagic},
        {{"out.png", "--format", "bmp"}, "out.png", BitmapMagic},
    };
    for (const KindCase& c : cases) {
        CliFolder folder;
        const QString input = Picture(folder);
        const CliRun run = folder.Run(QStringList{"negative", input} + c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        ASSERT_EQ(run.ExitCode, 0) << what << run.Err.toStdString();
        const QByteArray bytes = folder.Read(c.output);
        EXPECT_TRUE(bytes.startsWith(c.magic)) << what;
        const QImage written = PixelsOf(bytes);
        ASSERT_EQ(written.size(), QSize(8, 6)) << what;
        if (c.magic != JpegMagic) {  // the lossless kinds hold the result exactly
            EXPECT_EQ(written, PixelsOf(folder.Run({"negative", input, "-"}).OutBytes)) << what;
        }
    }
}

TEST(CliKinds, QualitySetsTheJpegQuality)
{
    CliFolder folder;
    const auto written = [&](const QStringList& quality) { return GrayWritten(folder, "out.jpg", quality); };
    const QByteArray standard = written({});
    EXPECT_EQ(written({"--quality", "92"}), standard);
    EXPECT_LT(written({"--quality", "5"}).size(), written({"--quality=100"}).size());
    EXPECT_NE(written({"--quality", "50"}), standard);
}

// WebP (lossless unless a quality is given) and TIFF hold the result
// exactly, by their name or --format, and standard input tells them from
// their first bytes: a negative of one, read from standard input, is the
// input again.
TEST(CliKinds, WebpAndTiffHoldTheResultExactly)
{
    const struct {
        QStringList Arguments;  // after the operation and INPUT
        QString Output;
        QByteArray Magic;
    } cases[] = {
        {{"out.webp"}, "out.webp", "RIFF"},
        {{"out.WEBP"}, "out.WEBP", "RIFF"},
        {{"--format", "webp", "out.bmp"}, "out.bmp", "RIFF"},
        {{"out.tif"}, "out.tif", ""},
        {{"out.tiff"}, "out.tiff", ""},
        {{"-f", "TIFF", "out"}, "out", ""},
    };
    for (const auto& c : cases) {
        const std::string what = c.Arguments.join(' ').toStdString();
        CliFolder folder;
        const QString input = Picture(folder);
        const CliRun run = folder.Run(QStringList{"negative", input} + c.Arguments);
        ASSERT_EQ(run.ExitCode, 0) << what << run.Err.toStdString();
        const QByteArray bytes = folder.Read(c.Output);
        if (c.Magic.isEmpty())
            EXPECT_TRUE(bytes.startsWith("II*") || bytes.startsWith("MM")) << what;
        else
            EXPECT_TRUE(bytes.startsWith(c.Magic) && bytes.mid(8, 4) == "WEBP") << what;
        const CliRun back = folder.Run({"negative", "-", "back.bmp"}, bytes);
        ASSERT_EQ(back.ExitCode, 0) << what << back.Err.toStdString();
        EXPECT_EQ(folder.Read("back.bmp"), folder.Read("in.bmp")) << what;
    }
}

TEST(CliKinds, QualityMakesWebpLossy)
{
    CliFolder folder;
    const auto written = [&](const QStringList& quality) { return GrayWritten(folder, "out.webp", quality); };
    // The first chunk says which: VP8L lossless, VP8 (and a space) lossy.
    EXPECT_EQ(written({}).mid(12, 4), "VP8L");
    EXPECT_EQ(written({"--quality", "80"}).mid(12, 4), "VP8 ");
}

// A name that cannot be written is refused before INPUT is even looked for.
TEST(CliKinds, AnUnwritableNameIsAUsageErrorBeforeAnythingIsRead)
{
    for (const char* output : {"out.gif", "out.ico", "out.heic", "out.avif", "out.tar.gz"}) {
        CliFolder folder;
        const CliRun run = folder.Run({"gray", "missing.bmp", output});
        EXPECT_EQ(run.ExitCode, 2) << output;
        EXPECT_TRUE(run.Err.endsWith("\nTry 'bmplab-cli --help'.\n")) << run.Err.toStdString();
        EXPECT_FALSE(run.Err.contains("missing.bmp")) << run.Err.toStdString();
    }
}


// Standard input of a kind the codec libraries read is told from its first
// bytes and reads as the file of that name does.
TEST(CliKinds, StandardInputOfEveryKindIsToldByItsBytes)
{
    CliFolder folder;
    Picture(folder);
    const CliRun made = folder.Shell(
        "convert in.bmp in.png && heif-enc -q 90 in.png -o in.heic >/dev/null && avifenc -s 10 in.png in.avif >/dev/null"
        " && cwebp -quiet -q 80 in.png -o in.webp && convert in.bmp -compress lzw in.tif");
    ASSERT_EQ(made.ExitCode, 0) << made.Err.toStdString();
    for (const char* name : {"in.heic", "in.avif", "in.webp", "in.tif", "in.png"}) {
        SCOPED_TRACE(name);
        const CliRun byName = folder.Run({"negative", name, "-"});
        const CliRun byBytes = folder.Run({"negative", "-", "-"}, folder.Read(name));
        ASSERT_EQ(byName.ExitCode, 0) << byName.Err.toStdString();
        ASSERT_EQ(byBytes.ExitCode, 0) << byBytes.Err.toStdString();
        EXPECT_EQ(byBytes.OutBytes, byName.OutBytes);
    }
}

}  // namespace
