// OUTPUT's kind by --format, JPEG quality, names that cannot be written.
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
    const QString input = Picture(folder);
    const auto written = [&](const QStringList& quality) {
        const CliRun run = folder.Run(QStringList{"gray", input, "out.jpg"} + quality);
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        return folder.Read("out.jpg");
    };
    const QByteArray standard = written({});
    EXPECT_EQ(written({"--quality", "92"}), standard);
    EXPECT_LT(written({"--quality", "5"}).size(), written({"--quality=100"}).size());
    EXPECT_NE(written({"--quality", "50"}), standard);
}

// A name that cannot be written is refused before INPUT is even looked for.
TEST(CliKinds, AnUnwritableNameIsAUsageErrorBeforeAnythingIsRead)
{
    for (const char* output : {"out.gif", "out.ico", "out.tar.gz"}) {
        CliFolder folder;
        const CliRun run = folder.Run({"gray", "missing.bmp", output});
        EXPECT_EQ(run.ExitCode, 2) << output;
        EXPECT_TRUE(run.Err.endsWith("\nTry 'bmplab-cli --help'.\n")) << run.Err.toStdString();
        EXPECT_FALSE(run.Err.contains("missing.bmp")) << run.Err.toStdString();
    }
}

}  // namespace
