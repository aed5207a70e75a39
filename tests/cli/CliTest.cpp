#include "CliRun.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A 2 x 1 picture: (100, 150, 200) and (0, 128, 255).
QString TwoPixels(const CliFolder& folder)
{
    return folder.WriteBitmap("in.bmp", 2, 1, {qRgb(100, 150, 200), qRgb(0, 128, 255)});
}

struct PointCase {
    QStringList arguments;
    QRgb first, second;
};

TEST(Cli, PointOperationsWriteTheExpectedPixels)
{
    const PointCase cases[] = {
        {{"gray"}, qRgb(140, 140, 140), qRgb(104, 104, 104)},
        {{"binarize"}, qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {{"binarize", "-t", "139"}, qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {{"binarize", "-t", "140"}, qRgb(0, 0, 0), qRgb(0, 0, 0)},
        {{"brightness"}, qRgb(200, 250, 255), qRgb(100, 228, 255)},
        {{"brightness", "-d", "-100"}, qRgb(0, 50, 100), qRgb(0, 28, 155)},
        {{"negative"}, qRgb(155, 105, 55), qRgb(255, 127, 0)},
    };
    for (const PointCase& c : cases) {
        CliFolder folder;
        const CliRun run = folder.Run(c.arguments + QStringList{TwoPixels(folder), "out.bmp"});
        ASSERT_EQ(run.ExitCode, 0) << c.arguments.join(' ').toStdString() << run.Err.toStdString();
        EXPECT_EQ(PixelOf(folder.Path("out.bmp"), 0, 0), c.first & 0xFFFFFF) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(PixelOf(folder.Path("out.bmp"), 1, 0), c.second & 0xFFFFFF) << c.arguments.join(' ').toStdString();
    }
}

TEST(Cli, OutputIsA24BitBitmapWhateverItsName)
{
    CliFolder folder;
    ASSERT_EQ(folder.Run({"negative", TwoPixels(folder), "out.jpg"}).ExitCode, 0);
    QFile file(folder.Path("out.jpg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("BM"));
    EXPECT_EQ(bytes[28], 24);  // bits per pixel
}

struct FailureCase {
    QStringList arguments;  // INPUT and OUTPUT are appended
    QString input;
    QString expected;
};

TEST(Cli, FailuresSayTheWindowsTextAndLeaveOutputAlone)
{
    const FailureCase cases[] = {
        {{"gray"}, "missing.bmp", "Cannot open file missing.bmp"},
        {{"gray"}, "notes.txt", "Unknown picture file extension (.txt)"},
        {{"gray"}, "garbage.bmp", "Bitmap image is not valid"},
    };
    for (const FailureCase& c : cases) {
        CliFolder folder;
        QFile garbage(folder.Path("garbage.bmp"));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("this is not a picture");
        garbage.close();
        QFile old(folder.Path("out.bmp"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();

        const CliRun run = folder.Run(c.arguments + QStringList{c.input, "out.bmp"});
        EXPECT_EQ(run.ExitCode, 1) << c.input.toStdString();
        EXPECT_EQ(run.Err.trimmed(), c.expected);
        QFile after(folder.Path("out.bmp"));
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), QByteArray("old"));
    }
}

TEST(Cli, OutputIntoMissingFolderCannotBeCreated)
{
    CliFolder folder;
    const QString target = folder.Path("no/such/out.bmp");
    const CliRun run = folder.Run({"gray", TwoPixels(folder), target});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err.trimmed(), "Cannot create file " + target);
}

TEST(Cli, UsageErrorsExitTwo)
{
    const QStringList cases[] = {
        {},
        {"blur", "a.bmp", "b.bmp"},
        {"gray", "a.bmp"},
        {"gray", "a.bmp", "b.bmp", "c.bmp"},
        {"binarize", "-t", "256", "a.bmp", "b.bmp"},
        {"binarize", "-t", "x", "a.bmp", "b.bmp"},
        {"brightness", "-d", "-256", "a.bmp", "b.bmp"},
        {"gray", "-t", "10", "a.bmp", "b.bmp"},
        {"gray", "--bogus", "a.bmp", "b.bmp"},
    };
    for (const QStringList& arguments : cases) {
        CliFolder folder;
        const CliRun run = folder.Run(arguments);
        EXPECT_EQ(run.ExitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.Err.contains("Usage: bmplab-cli")) << arguments.join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder.Path("b.bmp")));
    }
}

TEST(Cli, HelpAndVersion)
{
    CliFolder folder;
    const CliRun help = folder.Run({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.contains("binarize")) << help.Out.toStdString();
    const CliRun version = folder.Run({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_TRUE(version.Out.startsWith("bmplab-cli ")) << version.Out.toStdString();
}

}  // namespace
