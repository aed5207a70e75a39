// The command line's conventions: long and short options alike, options
// anywhere, "--", names beginning with "-", --help and --version.
#include "CliRun.h"

#include "imaging/Operations.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Writes a 3 x 1 bitmap of three fixed colours under name in folder and gives its path, so every
// run starts from the same input.
QString ThreePixels(const CliFolder& folder, const QString& name = "in.bmp")
{
    return folder.WriteBitmap(name, 3, 1, {qRgb(100, 150, 200), qRgb(0, 128, 255), qRgb(7, 8, 9)});
}

// Every spelling of the same request writes the same bytes.
TEST(CliCommandLine, EverySpellingOfAnOptionGivesTheSameResult)
{
    // Each row holds three spellings of one request, and all three must write identical bytes. The
    // spellings mix short and long options, "=" and a separate value, options before the operation
    // or after the files, and negative values such as "-100" taken as a value.
    const QStringList spellings[][3] = {
        {{"binarize", "-t", "139", "in.bmp", "out.bmp"},
         {"binarize", "--threshold", "139", "in.bmp", "out.bmp"},
         {"binarize", "in.bmp", "out.bmp", "--threshold=139"}},
        {{"brightness", "-d", "-100", "in.bmp", "out.bmp"},
         {"--offset=-100", "brightness", "in.bmp", "out.bmp"},
         {"brightness", "in.bmp", "--offset", "-100", "out.bmp"}},
        {{"rotate", "-a", "30", "in.bmp", "out.bmp"},
         {"rotate", "--angle", "30", "in.bmp", "out.bmp"},
         {"rotate", "--angle=$1E", "--", "in.bmp", "out.bmp"}},
        {{"gray", "-f", "bmp", "in.bmp", "out.bmp"},
         {"gray", "--format", "BMP", "in.bmp", "out.bmp"},
         {"--format=bmp", "gray", "--quiet", "in.bmp", "out.bmp"}},
    };
    for (const auto& group : spellings) {
        // Stays empty until the group's first run, whose output then serves as the reference for
        // the rest.
        QByteArray first;
        for (const QStringList& arguments : group) {
            // A new folder for each spelling, so a run cannot pass by finding an earlier run's
            // out.bmp.
            CliFolder folder;
            ThreePixels(folder);
            const CliRun run = folder.Run(arguments);
            ASSERT_EQ(run.ExitCode, 0) << arguments.join(' ').toStdString() << run.Err.toStdString();
            const QByteArray bytes = folder.Read("out.bmp");
            ASSERT_TRUE(bytes.startsWith("BM"));
            if (first.isEmpty())
                first = bytes;
            EXPECT_EQ(bytes, first) << arguments.join(' ').toStdString();
        }
    }
}

// A short option takes its value attached as getopt reads it ("-t100" is
// the threshold 100, never a file name); "-o" takes its folder apart only.
TEST(CliCommandLine, ShortOptionsTakeTheirValueAttached)
{
    // The same request with each value attached ("-t100") and apart ("-t 100"), and the file the
    // result lands in: for the batch case with "-o dir" that is dir/in.bmp.
    struct AttachedCase {
        QStringList attached, apart;
        QString result;
    };
    const AttachedCase cases[] = {
        {{"binarize", "-t100", "in.bmp", "out.bmp"}, {"binarize", "-t", "100", "in.bmp", "out.bmp"}, "out.bmp"},
        {{"brightness", "in.bmp", "-d-20", "out.bmp"}, {"brightness", "in.bmp", "-d", "-20", "out.bmp"}, "out.bmp"},
        {{"rotate", "-a30", "in.bmp", "out.bmp"}, {"rotate", "-a", "30", "in.bmp", "out.bmp"}, "out.bmp"},
        {{"gray", "-fpng", "in.bmp", "out"}, {"gray", "-f", "png", "in.bmp", "out"}, "out"},
        {{"negative", "-j4", "-o", "dir", "in.bmp"}, {"negative", "-j", "4", "-o", "dir", "in.bmp"}, "dir/in.bmp"},
    };
    for (const AttachedCase& c : cases) {
        // Three separate folders keep the attached, apart and option-less results from overwriting
        // one another.
        CliFolder attached, apart, unset;
        for (const CliFolder* folder : {&attached, &apart, &unset})
            ThreePixels(*folder);
        const CliRun run = attached.Run(c.attached);
        const std::string what = c.attached.join(' ').toStdString();
        ASSERT_EQ(run.ExitCode, 0) << what << run.Err.toStdString();
        ASSERT_EQ(apart.Run(c.apart).ExitCode, 0) << what;
        EXPECT_EQ(attached.Read(c.result), apart.Read(c.result)) << what;
        // Without the option, a different result: its value was used.
        QStringList withoutOption = c.apart;
        // Finds the option whose value was tested. Only -t, -d, -a and -f match, so the negative
        // case (-j and -o) gives -1 and skips the comparison below.
        const qsizetype option = withoutOption.indexOf(QRegularExpression("^-[tdaf]$"));
        if (option >= 0) {
            // Drops the option and its value together. For example, {"binarize", "-t", "100",
            // "in.bmp", "out.bmp"} becomes {"binarize", "in.bmp", "out.bmp"}, which runs with the
            // default threshold.
            withoutOption.remove(option, 2);
            ASSERT_EQ(unset.Run(withoutOption).ExitCode, 0) << what;
            EXPECT_NE(attached.Read(c.result), unset.Read(c.result)) << what;
        }
    }
}

// "-hat.bmp" once printed the help (-h) and exited 0.
TEST(CliCommandLine, NamesBeginningWithADashAreFileNames)
{
    // The same gray request with no "--", and with "--" before the names, before the operation and
    // between the two names.
    const QStringList cases[] = {
        {"gray", "-hat.bmp", "-out.bmp"},
        {"gray", "--", "-hat.bmp", "-out.bmp"},
        {"--", "gray", "-hat.bmp", "-out.bmp"},
        {"gray", "-hat.bmp", "--", "-out.bmp"},
    };
    for (const QStringList& arguments : cases) {
        CliFolder folder;
        ThreePixels(folder, "-hat.bmp");
        const CliRun run = folder.Run(arguments);
        EXPECT_EQ(run.ExitCode, 0) << arguments.join(' ').toStdString() << run.Err.toStdString();
        // Nothing on standard output shows that help was not printed.
        EXPECT_TRUE(run.Out.isEmpty());
        // The gray level of (100, 150, 200) is 140, so the first pixel proves "-hat.bmp" was read
        // as the input.
        EXPECT_EQ(PixelOf(folder.Path("-out.bmp"), 0, 0), qRgb(140, 140, 140) & 0xFFFFFF);
    }
}

// After "--" even "-h" and "--help.bmp" are names, here of files that
// cannot be read.
TEST(CliCommandLine, AfterTheEndOfOptionsEveryArgumentIsAName)
{
    struct NameCase {
        QStringList arguments;
        QString error;
    };
    // Each case expects exit status 1, exactly the given error line, and no standard output, so
    // the names after "--" were taken as files.
    const NameCase cases[] = {
        {{"gray", "--", "--help.bmp", "-h"}, "bmplab-cli: Cannot open file --help.bmp\n"},
        {{"gray", "--", "-h", "out.bmp"}, "bmplab-cli: Unknown picture file extension (.)\n"},
    };
    for (const NameCase& c : cases) {
        CliFolder folder;
        const CliRun run = folder.Run(c.arguments);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err, c.error);
        EXPECT_TRUE(run.Out.isEmpty());
    }
}

TEST(CliCommandLine, HelpNamesEveryOperationOptionDefaultAndExitStatus)
{
    // Help wins even with an operation and an INPUT present, and it exits 0 with an empty standard
    // error.
    for (const char* spelling : {"--help", "-h"}) {
        CliFolder folder;
        const CliRun help = folder.Run({"gray", spelling, "in.bmp"});
        EXPECT_EQ(help.ExitCode, 0);
        EXPECT_TRUE(help.Err.isEmpty());
        const QString& text = help.Out;
        EXPECT_TRUE(text.startsWith("Usage: bmplab-cli OPERATION [OPTION]... [+ OPERATION [OPTION]...]... INPUT OUTPUT\n"));
        // Walks the operations list, so any operation added must also appear in the help with its
        // option and default.
        for (const imaging::Operation& operation : imaging::Operations()) {
            EXPECT_TRUE(text.contains(QStringLiteral("\n  %1 ").arg(operation.Name))) << operation.Name;
            if (const auto& setting = operation.Setting) {
                EXPECT_TRUE(text.contains(QStringLiteral("-%1, --%2 ").arg(QChar(setting->ShortName))
                                              .arg(setting->LongName)))
                    << operation.Name;
                // A default may be printed bare or in quotes, so either form is accepted.
                EXPECT_TRUE(text.contains(QStringLiteral("default %1").arg(setting->Default))
                            || text.contains(QStringLiteral("default \"%1\"").arg(setting->Default)))
                    << operation.Name;
            }
        }
        for (const char* option : {"-f, --format", "--quality N", "-o, --output-dir DIR", "-j, --jobs N", "--quiet",
                                   "--version", "default 92", "Exit status:", "  2  usage error", "Examples:"})
            EXPECT_TRUE(text.contains(QLatin1String(option))) << option;
        // Every help line must stay within 86 characters.
        for (const QString& line : text.split('\n'))
            EXPECT_LE(line.size(), 86) << line.toStdString();
    }
}

TEST(CliCommandLine, VersionNamesTheProgram)
{
    CliFolder folder;
    // Asks for the version with no operation or files given.
    const CliRun version = folder.Run({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_TRUE(version.Out.startsWith("bmplab-cli ")) << version.Out.toStdString();
    EXPECT_TRUE(version.Out.endsWith("\n"));
}

}  // namespace
