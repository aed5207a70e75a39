// Standard input and output: "-" as INPUT and as OUTPUT, and pipes of
// several steps.
#include "CliRun.h"

#include <gtest/gtest.h>

namespace {

// Every kind and depth the window reads, told from its first bytes (the
// written kinds: CliTest).
TEST(CliPipes, StandardInputIsReadAsTheKindItsFirstBytesClaim)
{
    for (const char* fixture : {"rgb24.bmp", "rle4.bmp", "palette8.bmp", "png-rgba16.png", "png-palette.png",
                                "jpeg-progressive.jpg", "icon8.ico", "icon-png.ico"}) {
        CliFolder folder;
        const QString file = CopyFixture(folder, fixture, fixture);
        QFile source(file);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const CliRun piped = folder.Run({"gray", "-", "piped.bmp"}, source.readAll());
        ASSERT_EQ(piped.ExitCode, 0) << fixture << piped.Err.toStdString();
        ASSERT_EQ(folder.Run({"gray", file, "named.bmp"}).ExitCode, 0) << fixture;
        EXPECT_EQ(folder.Read("piped.bmp"), folder.Read("named.bmp")) << fixture;
    }
}

TEST(CliPipes, StandardInputThatIsNoPictureGetsTheTextOfTheKindItClaims)
{
    struct StreamCase {
        QByteArray bytes;
        const char* error;
    };
    const StreamCase cases[] = {
        {"hello, world", "Unknown picture kind"},
        {"\x89PNG\r\n\x1a\n cut short", "PNG image is not valid"},
        {QByteArray("\0\0\1\0\1\0", 6), "Icon image is not valid"},
    };
    for (const StreamCase& c : cases) {
        CliFolder folder;
        const CliRun run = folder.Run({"negative", "-", "out.bmp"}, c.bytes);
        EXPECT_EQ(run.ExitCode, 1) << c.error;
        EXPECT_EQ(run.Err, QStringLiteral("bmplab-cli: %1\n").arg(c.error));
        EXPECT_FALSE(QFile::exists(folder.Path("out.bmp")));
    }
}

// Brightness clamps at 0 and 255, so two steps whose offsets add up (of one
// sign) give the one step's bytes; a negative twice, through a bitmap or a
// PNG, gives the picture back (as brightness 0 writes it).
TEST(CliPipes, TwoStepsThroughAPipeGiveTheOneStepsBytes)
{
    struct PipeCase {
        QString twoSteps;
        QString oneStep;
    };
    const PipeCase cases[] = {
        {"$CLI brightness -d 60 in.bmp - | $CLI brightness --offset 40 - out.bmp", "$CLI brightness in.bmp out.bmp"},
        {"$CLI brightness -d -200 in.bmp - | $CLI brightness -d -55 - out.bmp",
         "$CLI brightness -d -255 in.bmp out.bmp"},
        {"$CLI negative in.bmp - | $CLI negative - out.bmp", "$CLI brightness -d 0 in.bmp out.bmp"},
        {"$CLI negative in.bmp - --format png | $CLI negative - out.bmp", "$CLI brightness -d 0 in.bmp out.bmp"},
    };
    for (const PipeCase& c : cases) {
        CliFolder folder;
        CopyFixture(folder, "rgb24.bmp", "in.bmp");
        const CliRun two = folder.Shell("set -e; " + c.twoSteps);
        ASSERT_EQ(two.ExitCode, 0) << c.twoSteps.toStdString() << two.Err.toStdString();
        const QByteArray piped = folder.Read("out.bmp");
        ASSERT_EQ(folder.Shell(c.oneStep).ExitCode, 0) << c.oneStep.toStdString();
        EXPECT_EQ(piped, folder.Read("out.bmp")) << c.twoSteps.toStdString();
    }
}

TEST(CliPipes, AStandardOutputThatCannotTakeItsTextFails)
{
    for (const char* commandLine : {"$CLI negative in.bmp - > /dev/full", "$CLI --help > /dev/full",
                                    "$CLI --version > /dev/full"}) {
        CliFolder folder;
        CopyFixture(folder, "rgb24.bmp", "in.bmp");
        const CliRun run = folder.Shell(commandLine);
        EXPECT_EQ(run.ExitCode, 1) << commandLine;
        EXPECT_EQ(run.Err, "bmplab-cli: Cannot create file -\n") << commandLine;
    }
}

}  // namespace
