// Standard input and output: "-" as INPUT and as OUTPUT, and pipes of
// several steps.
#include "CliRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The headers of a 24-bit bitmap of width x height, rows bottom first.
QByteArray BitmapHeaders(int width, int height)
{
    const auto little = [](quint32 value, int size) {
        QByteArray bytes;
        for (int i = 0; i < size; ++i)
            bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
        return bytes;
    };
    const quint32 pixelBytes = static_cast<quint32>((width * 3 + 3) / 4 * 4) * static_cast<quint32>(height);
    return "BM" + little(54 + pixelBytes, 4) + little(0, 4) + little(54, 4) + little(40, 4) + little(width, 4)
           + little(height, 4) + little(1, 2) + little(24, 2) + little(0, 4) + little(pixelBytes, 4)
           + little(3780, 4) + little(3780, 4) + little(0, 4) + little(0, 4);
}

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

// A stream is read no further than it needs: its first bytes when they
// claim no kind, the headers when they claim a picture beyond the bound
// (40000 x 40000), and the size that a bitmap's headers claim, whatever
// follows.
TEST(CliPipes, StandardInputIsReadNoFurtherThanItsKindClaims)
{
    const QByteArray twoByTwo = BitmapHeaders(2, 2) + QByteArray(16, '\x40');
    struct StreamCase {
        const char* what;
        QByteArray bytes;
        int exitCode;
        const char* error;
        qint64 mostRead;
    };
    const StreamCase cases[] = {
        {"zeros", QByteArray(4 << 20, '\0'), 1, "bmplab-cli: Unknown picture kind\n", 4096},
        {"a bitmap beyond the bound", BitmapHeaders(40000, 40000) + QByteArray(4 << 20, '\0'), 1,
         "bmplab-cli: Out of system resources\n", 64 * 1024},
        {"a bitmap and more", twoByTwo + QByteArray(4 << 20, '\0'), 0, "", twoByTwo.size()},
        {"a PNG beyond the bound",
         QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x9c\x40\0\0\x9c\x40\x08\x02\0\0\0", 29)
             + QByteArray(4 << 20, '\0'),
         1, "bmplab-cli: Out of system resources\n", 64 * 1024},
        {"a bitmap cut short", BitmapHeaders(100, 100) + QByteArray(1000, '\0'), 1,
         "bmplab-cli: Bitmap image is not valid\n", 1054},
    };
    for (const StreamCase& c : cases) {
        CliFolder folder;
        folder.WriteFile("stream", c.bytes);
        // The file's offset, shared with the shell, tells what the program
        // read: wc counts what it left.
        const CliRun run = folder.Shell("{ \"$CLI\" gray - out.bmp; echo \"exit $?\" >&2; wc -c; } < stream");
        EXPECT_EQ(run.Err, QStringLiteral("%1exit %2\n").arg(c.error).arg(c.exitCode)) << c.what;
        EXPECT_LE(c.bytes.size() - run.Out.trimmed().toLongLong(), c.mostRead) << c.what;
        EXPECT_EQ(QFile::exists(folder.Path("out.bmp")), c.exitCode == 0) << c.what;
    }
    // What follows the claim changes nothing.
    CliFolder folder;
    folder.WriteFile("claimed.bmp", twoByTwo);
    folder.WriteFile("stream", twoByTwo + QByteArray(4096, '\x7F'));
    ASSERT_EQ(folder.Shell("\"$CLI\" gray - piped.bmp < stream && \"$CLI\" gray claimed.bmp named.bmp").ExitCode, 0);
    EXPECT_EQ(folder.Read("piped.bmp"), folder.Read("named.bmp"));
}

// Runs bmplab-cli with standard output on a terminal (a pseudo-terminal made
// here); gives its exit code, what it wrote to standard error and what
// reached the terminal.
CliRun RunOnTerminal(const CliFolder& folder, const QStringList& arguments)
{
    int terminal = -1, device = -1;
    int errors[2];
    if (openpty(&terminal, &device, nullptr, nullptr, nullptr) != 0 || pipe(errors) != 0)
        return {};
    std::vector<QByteArray> argumentBytes{QByteArray(BMPLAB_CLI)};
    for (const QString& argument : arguments)
        argumentBytes.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const QByteArray directory = folder.Path(".").toUtf8();

    const pid_t child = fork();
    if (child == 0) {
        if (chdir(directory.constData()) != 0 || dup2(device, STDOUT_FILENO) < 0 || dup2(errors[1], STDERR_FILENO) < 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(device);
    close(errors[1]);
    CliRun run;
    QByteArray err;
    char buffer[4096];
    for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;)
        err.append(buffer, got);
    close(errors[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Err = QString::fromUtf8(err);
    // Whatever reached the terminal is waiting on its other side.
    fcntl(terminal, F_SETFL, O_NONBLOCK);
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;)
        run.OutBytes.append(buffer, got);
    close(terminal);
    return run;
}

TEST(CliPipes, APictureIsNeverWrittenToATerminal)
{
    for (const QStringList& arguments : {QStringList{"gray", "in.bmp", "-"}, QStringList{"gray", "-", "-"},
                                         QStringList{"negative", "missing.bmp", "-", "--format", "png"}}) {
        CliFolder folder;
        CopyFixture(folder, "rgb24.bmp", "in.bmp");
        const CliRun run = RunOnTerminal(folder, arguments);
        const std::string what = arguments.join(' ').toStdString();
        EXPECT_EQ(run.ExitCode, 2) << what;
        EXPECT_EQ(run.Err, "bmplab-cli: standard output is a terminal: a picture is not written to one; "
                           "redirect it or name an OUTPUT\nTry 'bmplab-cli --help'.\n")
            << what;
        EXPECT_TRUE(run.OutBytes.isEmpty()) << what;
    }
    CliFolder folder;
    CopyFixture(folder, "rgb24.bmp", "in.bmp");
    const CliRun named = RunOnTerminal(folder, {"gray", "in.bmp", "out.bmp"});
    EXPECT_EQ(named.ExitCode, 0) << named.Err.toStdString();
    EXPECT_TRUE(QFile::exists(folder.Path("out.bmp")));
}

// The reader takes one byte of a result far larger than a pipe holds, then
// goes away.
TEST(CliPipes, AReaderThatGoesAwayEarlyIsToldInOneLine)
{
    CliFolder folder;
    folder.WriteBitmap("in.bmp", 1000, 200, std::vector<QRgb>(200000, qRgb(10, 20, 30)));
    const CliRun run = folder.Shell("{ \"$CLI\" negative in.bmp - 2>err; echo $? >status; } | head -c 1 >/dev/null");
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_EQ(folder.Read("status"), "1\n");
    EXPECT_EQ(folder.Read("err"), "bmplab-cli: Cannot write to standard output: Broken pipe\n");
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
