/*
 * Checks single runs of bmplab-cli, INPUT to OUTPUT, from outside the program. Each test makes a
 * fresh CliFolder, writes its input there, runs the built program as a separate process through
 * Run or Shell, and compares exit code, standard error and written bytes. Pixels are read back
 * with PixelOf, and whole files are compared byte for byte with what TPicture's SaveToFile writes
 * for the same image. Failures exit 1 with one line and leave an existing OUTPUT as it was; usage
 * errors exit 2 and leave the folder holding only its input.
 */
#include "CliRun.h"

#include "imaging/PointOperations.h"
#include "platform/TPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Takes a full path, unlike CliFolder::Read, which takes a name inside the folder; a file that
// cannot be opened gives an empty array.
QByteArray ReadBytes(const QString& name)
{
    QFile file(name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A 2 x 1 picture: (100, 150, 200) and (0, 128, 255).
QString TwoPixels(const CliFolder& folder)
{
    // Returns the full path of in.bmp, which the tests pass as INPUT.
    return folder.WriteBitmap("in.bmp", 2, 1, {qRgb(100, 150, 200), qRgb(0, 128, 255)});
}

// The expected colours of output pixels (0, 0) and (1, 0).
struct PointCase {
    QStringList arguments;
    QRgb first, second;
};

// For the stretches, channel means 50, 139 and 227 for contrast; gray
// levels 140 and 104, mean 122, for gray contrast.
TEST(Cli, PointOperationsAndStretchesWriteTheExpectedPixels)
{
    // Worked numbers: negative gives 255 - 100 = 155 for the first red; brightness with -d -100
    // gives 150 - 100 = 50 and clamps 0 - 100 to 0, while the default step clamps 200 + 100 to
    // 255. With gray levels 140 and 104, -t 139 turns 140 white and -t 140 turns it black, so only
    // a level above the threshold goes white; the default threshold lies between 104 and 139.
    const PointCase cases[] = {
        {{"gray"}, qRgb(140, 140, 140), qRgb(104, 104, 104)},
        {{"binarize"}, qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {{"binarize", "-t", "139"}, qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {{"binarize", "-t", "140"}, qRgb(0, 0, 0), qRgb(0, 0, 0)},
        {{"brightness"}, qRgb(200, 250, 255), qRgb(100, 228, 255)},
        {{"brightness", "-d", "-100"}, qRgb(0, 50, 100), qRgb(0, 28, 155)},
        {{"negative"}, qRgb(155, 105, 55), qRgb(255, 127, 0)},
        {{"contrast"}, qRgb(150, 161, 173), qRgb(0, 117, 255)},
        {{"gray-contrast"}, qRgb(158, 158, 158), qRgb(86, 86, 86)},
    };
    // A new folder per case, so an out.bmp left by an earlier case cannot pass for this one.
    for (const PointCase& c : cases) {
        CliFolder folder;
        const CliRun run = folder.Run(c.arguments + QStringList{TwoPixels(folder), "out.bmp"});
        ASSERT_EQ(run.ExitCode, 0) << c.arguments.join(' ').toStdString() << run.Err.toStdString();
        // qRgb sets alpha to 0xFF while PixelOf masks it off, so the expected value is masked the
        // same way.
        EXPECT_EQ(PixelOf(folder.Path("out.bmp"), 0, 0), c.first & 0xFFFFFF) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(PixelOf(folder.Path("out.bmp"), 1, 0), c.second & 0xFFFFFF) << c.arguments.join(' ').toStdString();
    }
}

// The output's name says its kind, and the bytes are those the window's
// Save writes for the same result.
TEST(Cli, OutputIsTheKindItsNameSaysInTheBytesSaveWrites)
{
    CliFolder folder;
    const QString input = TwoPixels(folder);
    // The expected result is built as the window builds it: load the picture, copy its bitmap,
    // negate the rows in place, and assign the bitmap back.
    TPicture result;
    result.LoadFromFile(input);
    TBitmap negative;
    negative.Assign(result.Bitmap());
    imaging::Negative(negative.Rows());
    result.Assign(negative);

    // "out" has no extension and still gives a bitmap; "out.JPEG" shows that the extension is
    // matched without regard to case.
    const struct {
        const char* Name;
        QByteArray Start;
    } cases[] = {
        {"out.bmp", "BM"}, {"out", "BM"}, {"out.jpg", "\xFF\xD8\xFF"},
        {"out.JPEG", "\xFF\xD8\xFF"}, {"out.png", "\x89PNG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(folder.Run({"negative", input, c.Name}).ExitCode, 0);
        const QByteArray bytes = ReadBytes(folder.Path(c.Name));
        EXPECT_TRUE(bytes.startsWith(c.Start));
        // The saved- copy carries the same extension, so SaveToFile picks its kind from the name
        // just as the program does.
        result.SaveToFile(folder.Path(QStringLiteral("saved-") + c.Name));
        EXPECT_EQ(bytes, ReadBytes(folder.Path(QStringLiteral("saved-") + c.Name)));
    }
    // Offset 28 lies in the info header after the 14-byte file header; one byte is enough for the
    // value 24.
    EXPECT_EQ(ReadBytes(folder.Path("out.bmp"))[28], 24);  // bits per pixel
}

// Standard input's kind is told from its first bytes; standard output gets
// the bytes a file of the same kind gets.
TEST(Cli, StandardInputAndOutput)
{
    CliFolder folder;
    const QString input = TwoPixels(folder);
    // file.png is the reference for standard output; "-" has no extension, so --format png must
    // give the kind.
    ASSERT_EQ(folder.Run({"negative", input, "file.png"}).ExitCode, 0);
    const CliRun toOutput = folder.Run({"negative", "--format", "png", input, "-"});
    ASSERT_EQ(toOutput.ExitCode, 0) << toOutput.Err.toStdString();
    EXPECT_EQ(toOutput.OutBytes, ReadBytes(folder.Path("file.png")));

    // For each kind the same bytes go in once by name and once through standard input; equal
    // results show the kind is told from the content. JPEG loss does not matter, since both runs
    // read identical bytes.
    for (const char* kind : {"bmp", "png", "jpg"}) {
        SCOPED_TRACE(kind);
        const QString name = QStringLiteral("in.") + QLatin1String(kind);
        ASSERT_EQ(folder.Run({"gray", input, name}).ExitCode, 0);
        ASSERT_EQ(folder.Run({"negative", name, "from-file.bmp"}).ExitCode, 0);
        const CliRun fromInput = folder.Run({"negative", "-", "from-input.bmp"}, ReadBytes(folder.Path(name)));
        ASSERT_EQ(fromInput.ExitCode, 0) << fromInput.Err.toStdString();
        EXPECT_EQ(ReadBytes(folder.Path("from-input.bmp")), ReadBytes(folder.Path("from-file.bmp")));
    }

    // Empty input gets the same line as an unknown kind.
    const struct {
        QByteArray Bytes;
        const char* Line;
    } refused[] = {
        {"GIF89a and more", "bmplab-cli: Unknown picture kind\n"},
        {"", "bmplab-cli: Unknown picture kind\n"},
        {"BM and nothing else", "bmplab-cli: Bitmap image is not valid\n"},
        {"\xFF\xD8\xFF but no JPEG", "bmplab-cli: JPEG image is not valid\n"},
    };
    for (const auto& c : refused) {
        const CliRun run = folder.Run({"gray", "-", "out.bmp"}, c.Bytes);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Err, QLatin1String(c.Line));
        // out.bmp was never written in this folder, so its absence shows nothing is created when
        // reading fails.
        EXPECT_FALSE(QFile::exists(folder.Path("out.bmp")));
    }
}

// expected is compared with trimmed standard error, so it leaves out the final newline.
struct FailureCase {
    QStringList arguments;  // INPUT and OUTPUT are appended
    QString input;
    QString expected;
};

// The decoding libraries' own complaints about a broken file stay off
// standard error: it holds the program's one line.
TEST(Cli, BrokenFilesGiveOnlyTheProgramsLine)
{
    // Found relative to this source file, as Fixture in CliRun.h finds the pictures.
    const QString hostile = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../fixtures/hostile/"));
    const struct {
        const char* Name;
        const char* Line;
    } cases[] = {
        {"png-cut-in-half.png", "bmplab-cli: PNG image is not valid\n"},
        {"png-claims-20000-square.png", "bmplab-cli: PNG image is not valid\n"},
        {"not-a-jpeg.jpg", "bmplab-cli: JPEG image is not valid\n"},
        {"icon-cut-in-half.ico", "bmplab-cli: Icon image is not valid\n"},
    };
    for (const auto& c : cases) {
        CliFolder folder;
        const CliRun run = folder.Run({"gray", hostile + QLatin1String(c.Name), "out.bmp"});
        EXPECT_EQ(run.ExitCode, 1) << c.Name;
        // The whole of standard error is compared, so any extra line from a decoding library fails
        // the check.
        EXPECT_EQ(run.Err, QString::fromLatin1(c.Line)) << c.Name;
    }
}

TEST(Cli, FailuresSayTheWindowsTextAndLeaveOutputAlone)
{
    const FailureCase cases[] = {
        {{"gray"}, "missing.bmp", "bmplab-cli: Cannot open file missing.bmp"},
        {{"gray"}, "notes.txt", "bmplab-cli: Unknown picture file extension (.txt)"},
        {{"gray"}, "garbage.bmp", "bmplab-cli: Bitmap image is not valid"},
    };
    for (const FailureCase& c : cases) {
        CliFolder folder;
        // garbage.bmp holds text under a bitmap name, for the "not valid" case.
        QFile garbage(folder.Path("garbage.bmp"));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("this is not a picture");
        garbage.close();
        // An existing out.bmp holding "old", so that a failed run that wrote or truncated it would
        // show.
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
    // An absolute path whose folders do not exist; the message repeats it exactly as given.
    const QString target = folder.Path("no/such/out.bmp");
    const CliRun run = folder.Run({"gray", TwoPixels(folder), target});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "bmplab-cli: Cannot create file " + target + "\n");
}

// A name that holds control characters is quoted, so that it can neither
// forge a line nor reach the terminal's controls; plain names stay as they are.
TEST(Cli, NamesThatDoNotPrintAreQuotedInMessages)
{
    struct NameCase {
        QStringList arguments;
        int exitCode;
        QString err;
    };
    // Names are quoted in the shell's $'...' form, with control characters written as escapes. A
    // control character in an -o folder name is no error and the batch succeeds silently. The
    // fourth case still writes in.bmp, hence "1 of 2".
    const NameCase cases[] = {
        {{"gray", "a\nb.bmp", "out.bmp"}, 1, "bmplab-cli: Cannot open file 'a'$'\\n''b.bmp'\n"},
        {{"gray", "in.bmp", "no\x1b[2J/out.bmp"}, 1, "bmplab-cli: Cannot create file 'no'$'\\033''[2J/out.bmp'\n"},
        {{"gray", "in.b\rmp", "out.bmp"}, 1, "bmplab-cli: Unknown picture file extension (.'b'$'\\r''mp')\n"},
        {{"gray", "-o", "out", "x\x1b[31m.bmp", "in.bmp"}, 1,
         "bmplab-cli: 'x'$'\\033''[31m.bmp': Cannot open file 'x'$'\\033''[31m.bmp'\n"
         "bmplab-cli: 1 of 2 files failed\n"},
        {{"gray", "-o", "new\nfolder", "in.bmp"}, 0, ""},
        {{"gr\nay", "in.bmp", "out.bmp"},
         2,
         "bmplab-cli: unknown operation 'gr'$'\\n''ay'\nTry 'bmplab-cli --help'.\n"},
        {{"gray", "in.bmp", "out.b\tmp"}, 2,
         "bmplab-cli: cannot write a picture of kind '.b'$'\\t''mp': OUTPUT should end in .bmp, .png, .jpg, .jpeg, .webp, .tif or .tiff, "
         "or give --format\nTry 'bmplab-cli --help'.\n"},
    };
    for (const NameCase& c : cases) {
        CliFolder folder;
        // A 1 x 1 in.bmp lets cases that name it as INPUT get past reading to the error they test.
        folder.WriteBitmap("in.bmp", 1, 1, {qRgb(1, 2, 3)});
        const CliRun run = folder.Run(c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.ExitCode, c.exitCode) << what;
        EXPECT_EQ(run.Err, c.err) << what;
    }
    // A byte that is no UTF-8 beside a control character, as the shell
    // passes them.
    CliFolder folder;
    // printf turns \351 into one byte that is not UTF-8 on its own; the expected line shows it as
    // an octal escape inside the quoting.
    const CliRun run = folder.Shell("\"$CLI\" gray \"$(printf 'gone\\351\\n.bmp')\" out.bmp");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "bmplab-cli: Cannot open file 'gone'$'\\351\\n''.bmp'\n");
}

// Each usage error is one line naming the problem and a hint; nothing is
// read or written.
TEST(Cli, UsageErrorsSayTheProblemInOneLineAndExitTwo)
{
    struct UsageCase {
        QStringList arguments;
        QString problem;
    };
    // Values are checked before any file is touched: a leading space (" 5") or a value glued to
    // its option ("-t1x") is refused as a whole. In a chain, an option belongs to the operation
    // after the nearest "+" before it.
    const UsageCase cases[] = {
        {{}, "no operation given"},
        {{"blur", "a.bmp", "b.bmp"}, "unknown operation 'blur'"},
        {{"gray", "a.bmp"}, "gray takes INPUT and OUTPUT, or -o DIR and INPUT..."},
        {{"gray", "a.bmp", "b.bmp", "c.bmp"}, "gray takes INPUT and OUTPUT, or -o DIR and INPUT..."},
        {{"binarize", "-t", "256", "a.bmp", "b.bmp"}, "option '-t' takes a whole number 0..255, not '256'"},
        {{"binarize", "--threshold=x", "a.bmp", "b.bmp"}, "option '--threshold' takes a whole number 0..255, not 'x'"},
        {{"binarize", "-t", " 5", "a.bmp", "b.bmp"}, "option '-t' takes a whole number 0..255, not ' 5'"},
        {{"brightness", "-d", "-256", "a.bmp", "b.bmp"}, "option '-d' takes a whole number -255..255, not '-256'"},
        {{"binarize", "a.bmp", "b.bmp", "-t"}, "option '-t' needs a value"},
        {{"gray", "-t", "10", "a.bmp", "b.bmp"}, "gray takes no option '-t'"},
        {{"binarize", "--offset", "10", "a.bmp", "b.bmp"}, "binarize takes no option '--offset'"},
        {{"gray", "--bogus", "a.bmp", "b.bmp"}, "unknown option '--bogus'"},
        {{"gray", "-x", "a.bmp", "b.bmp"}, "unknown option '-x'"},
        {{"gray", "--quiet=yes", "a.bmp", "b.bmp"}, "option '--quiet' takes no value"},
        {{"gray", "a.bmp", "b.gif"},
         "cannot write a picture of kind '.gif': OUTPUT should end in .bmp, .png, .jpg, .jpeg, .webp, .tif or .tiff, or give --format"},
        {{"gray", "--format", "gif", "a.bmp", "b.bmp"},
         "cannot write a picture of kind 'gif': --format takes bmp, png, jpg, jpeg, webp, tif or tiff"},
        {{"gray", "--quality", "0", "a.bmp", "b.jpg"}, "option '--quality' takes a whole number 1..100, not '0'"},
        {{"gray", "--quality", "101", "a.bmp", "b.jpg"}, "option '--quality' takes a whole number 1..100, not '101'"},
        {{"gray", "-j", "2", "a.bmp", "b.bmp"}, "option '--jobs' (-j) is for a batch: it needs -o DIR"},
        {{"gray", "-o", "out", "-j", "0", "a.bmp"}, "option '-j' takes a whole number 1 or more, not '0'"},
        {{"gray", "-o", "out"}, "no INPUT given"},
        {{"gray", "-o", "out", "a.bmp", "-"}, "standard input ('-') cannot be part of a batch (-o)"},
        {{"gray", "-o", "-", "a.bmp"}, "option '-o' needs a folder: '-' is no folder"},
        {{"gray", "--output-dir=-", "a.bmp"}, "option '--output-dir' needs a folder: '-' is no folder"},
        {{"rotate", "-a", "", "a.bmp", "b.bmp"}, "'' is not a valid integer value"},
        {{"rotate", "--angle=1e3", "a.bmp", "b.bmp"}, "'1e3' is not a valid integer value"},
        {{"rotate", "-o", "out", "-a", "x", "a.bmp"}, "'x' is not a valid integer value"},
        {{"binarize", "-t1x", "a.bmp", "b.bmp"}, "option '-t' takes a whole number 0..255, not '1x'"},
        {{"gray", "-t100", "a.bmp", "b.bmp"}, "gray takes no option '-t'"},
        // Chains: each option belongs to the operation whose part it is in.
        {{"gray", "+", "a.bmp", "b.bmp"}, "unknown operation 'a.bmp'"},
        {{"gray", "a.bmp", "b.bmp", "+"}, "no operation given after '+'"},
        {{"gray", "+", "+", "negative", "a.bmp", "b.bmp"}, "no operation given after '+'"},
        {{"gray", "+", "blur", "a.bmp", "b.bmp"}, "unknown operation 'blur'"},
        {{"gray", "-t", "100", "+", "binarize", "a.bmp", "b.bmp"}, "gray takes no option '-t'"},
        {{"binarize", "+", "gray", "-t", "100", "a.bmp", "b.bmp"}, "gray takes no option '-t'"},
        {{"binarize", "+", "rotate", "-t", "100", "a.bmp", "b.bmp"}, "rotate takes no option '-t'"},
        {{"gray", "+", "binarize", "a.bmp"}, "gray + binarize takes INPUT and OUTPUT, or -o DIR and INPUT..."},
    };
    for (const UsageCase& c : cases) {
        // A new folder per case, so the final listing shows only what this run left.
        CliFolder folder;
        folder.WriteBitmap("a.bmp", 1, 1, {qRgb(1, 2, 3)});
        const CliRun run = folder.Run(c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.ExitCode, 2) << what;
        EXPECT_EQ(run.Err, "bmplab-cli: " + c.problem + "\nTry 'bmplab-cli --help'.\n") << what;
        EXPECT_TRUE(run.Out.isEmpty()) << what;
        // Only a.bmp remains: no OUTPUT is written and no -o folder is made, even for cases that
        // gave one.
        EXPECT_EQ(QDir(folder.Path(".")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"a.bmp"})
            << what;
    }
}

}  // namespace
