#include "CliRun.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// One pixel turned by 45 degrees covers three of the four destination
// pixels; (0, 1) stays white. "$2D" is 45 read as the angle box reads it.
TEST(Cli, RotateReadsTheAngleAsTheAngleBoxDoes)
{
    const QStringList cases[] = {{"rotate"}, {"rotate", "-a", "$2D"}, {"rotate", "-a", "  45"}};
    for (const QStringList& arguments : cases) {
        CliFolder folder;
        const QString input = folder.WriteBitmap("in.bmp", 1, 1, {qRgb(200, 100, 50)});
        const CliRun run = folder.Run(arguments + QStringList{input, "out.bmp"});
        ASSERT_EQ(run.ExitCode, 0) << arguments.join(' ').toStdString() << run.Err.toStdString();
        TBitmap turned;
        turned.LoadFromFile(folder.Path("out.bmp"));
        ASSERT_EQ(turned.Width(), 2);
        ASSERT_EQ(turned.Height(), 2);
        EXPECT_EQ(PixelOf(folder.Path("out.bmp"), 0, 0), qRgb(200, 100, 50) & 0xFFFFFF);
        EXPECT_EQ(PixelOf(folder.Path("out.bmp"), 1, 0), qRgb(200, 100, 50) & 0xFFFFFF);
        EXPECT_EQ(PixelOf(folder.Path("out.bmp"), 0, 1), qRgb(255, 255, 255) & 0xFFFFFF);
        EXPECT_EQ(PixelOf(folder.Path("out.bmp"), 1, 1), qRgb(200, 100, 50) & 0xFFFFFF);
    }
}

TEST(Cli, RotateRefusesAnAngleThatIsNotAWholeNumber)
{
    CliFolder folder;
    const QString input = folder.WriteBitmap("in.bmp", 1, 1, {qRgb(200, 100, 50)});
    const CliRun run = folder.Run({"rotate", "-a", "4.5", input, "out.bmp"});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Err, "bmplab-cli: '4.5' is not a valid integer value\nTry 'bmplab-cli --help'.\n");
    EXPECT_FALSE(QFile::exists(folder.Path("out.bmp")));
}

}  // namespace

// A result beyond the bound of 2^30 pixels (65535 x 1 turned by 45 would be
// about 46342 x 46342) is refused at once, before any work, and OUTPUT stays.
TEST(Cli, RotationBeyondTheBoundIsRefusedAtOnce)
{
    CliFolder folder;
    const QString input = folder.WriteBitmap("wide.bmp", 65535, 1, std::vector<QRgb>(65535, qRgb(1, 2, 3)));
    const CliRun run = folder.Run({"rotate", "-a", "45", input, "out.bmp"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "bmplab-cli: Out of system resources\n");
    EXPECT_FALSE(QFile::exists(folder.Path("out.bmp")));
}
