/*
 * Checks how command-line arguments become a StartRequest and how the built program answers them.
 * ReadCommandLine is called directly with argument lists, and its kind, file name and problem text
 * are compared. The cases show that "--" makes every later argument a file name, and that help or
 * version wins over a file name in either order, leaving the name empty. The other two tests start
 * the real binary and check exit codes, standard output and standard error.
 */
#include "app/CommandLine.h"

#include <QProcess>

#include <gtest/gtest.h>

TEST(CommandLine, AsksForTheWindowHelpVersionOrSaysWhatItDoesNotUnderstand)
{
    const struct {
        QStringList Arguments;
        StartRequest::Kind Asked;
        QString FileName;
        QString Problem;
    } cases[] = {
        {{}, StartRequest::Window, {}, {}},
        {{"photo.jpg"}, StartRequest::Window, "photo.jpg", {}},
        {{"-"}, StartRequest::Window, "-", {}},
        {{"--", "-odd name.bmp"}, StartRequest::Window, "-odd name.bmp", {}},
        {{"--help"}, StartRequest::Help, {}, {}},
        {{"-h", "photo.jpg"}, StartRequest::Help, {}, {}},
        {{"photo.jpg", "--version"}, StartRequest::Version, {}, {}},
        {{"-v"}, StartRequest::Version, {}, {}},
        {{"--", "--help"}, StartRequest::Window, "--help", {}},
        {{"--fullscreen"}, StartRequest::UsageError, {}, "unknown option '--fullscreen'"},
        {{"a.bmp", "b.bmp"}, StartRequest::UsageError, {}, "one FILE at most, not 2"},
    };
    // Each failure message carries the joined arguments, so a failing case can be told from the
    // others in the table.
    for (const auto& c : cases) {
        const StartRequest request = ReadCommandLine(c.Arguments);
        const std::string line = c.Arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(request.Asked, c.Asked) << line;
        EXPECT_EQ(request.FileName, c.FileName) << line;
        EXPECT_EQ(request.Problem, c.Problem) << line;
    }
}

// The real program answers help, version and a wrong command line without
// opening a window.
TEST(CommandLine, ProgramAnswersAndExits)
{
    const struct {
        QStringList Arguments;
        int ExitCode;
        QString Output;
        QString Errors;
    } cases[] = {
        {{"--version"}, 0, "bmplab " PROJECT_VERSION "\n", {}},
        {{"--help"}, 0, UsageText(), {}},
        {{"--fullscreen"}, 2, {}, "bmplab: unknown option '--fullscreen'\nTry 'bmplab --help'.\n"},
    };
    // One process per case, so output from one case never mixes into the next.
    for (const auto& c : cases) {
        QProcess bmplab;
        bmplab.start(QStringLiteral(BMPLAB), c.Arguments);
        // waitForFinished returns false on a timeout, and ASSERT then stops the test rather than
        // reading output from a process that has not ended.
        ASSERT_TRUE(bmplab.waitForFinished(60000));
        EXPECT_EQ(bmplab.exitCode(), c.ExitCode);
        EXPECT_EQ(QString::fromUtf8(bmplab.readAllStandardOutput()), c.Output);
        EXPECT_EQ(QString::fromUtf8(bmplab.readAllStandardError()), c.Errors);
    }
}

TEST(CommandLine, HelpThatCannotBeWrittenFails)
{
    QProcess bmplab;
    // /dev/full opens but fails every write, so the help text cannot reach its output; the
    // expected exit code 1 differs from the 2 a usage error gives.
    bmplab.setStandardOutputFile(QStringLiteral("/dev/full"));
    bmplab.start(QStringLiteral(BMPLAB), {QStringLiteral("--help")});
    ASSERT_TRUE(bmplab.waitForFinished(60000));
    EXPECT_EQ(bmplab.exitCode(), 1);
}
