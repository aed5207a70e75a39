// Batches: -o DIR INPUT..., several files at a time, going on past failures,
// never writing over an INPUT or an earlier result.
#include "CliRun.h"

#include "cli/Batch.h"
#include "imaging/Operations.h"
#include "imaging/Threads.h"
#include "tests/platform/SystemSeams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Three different pictures, a.bmp, b.bmp and c.bmp.
QStringList ThreePictures(const CliFolder& folder)
{
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        std::vector<QRgb> pixels;
        for (int p = 0; p < 35; ++p)
            pixels.push_back(qRgb(p * 7 + i * 50, p * 3 + 9, 200 - p * 5));
        const QString name = QStringLiteral("%1.bmp").arg(QChar('a' + i));
        folder.WriteBitmap(name, 7, 5, pixels);
        names << name;
    }
    return names;
}

// What the same operation writes for one file on its own.
QByteArray SingleResult(const CliFolder& folder, const QStringList& operation, const QString& input)
{
    const CliRun run = folder.Run(operation + QStringList{input, "single.bmp"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    return folder.Read("single.bmp");
}

TEST(CliBatch, EveryJobCountWritesTheBytesOfSingleRuns)
{
    for (const QStringList& operation : {QStringList{"negative"}, QStringList{"rotate", "-a", "30"}}) {
        for (const QStringList& jobs : {QStringList{}, QStringList{"-j", "1"}, QStringList{"--jobs=2"},
                                        QStringList{"-j", "16"}}) {
            CliFolder folder;
            const QStringList inputs = ThreePictures(folder);
            const CliRun run = folder.Run(operation + jobs + QStringList{"-o", "out"} + inputs);
            ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
            EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();  // no progress line off a terminal
            EXPECT_TRUE(run.Out.isEmpty());
            for (const QString& input : inputs)
                EXPECT_EQ(folder.Read("out/" + input), SingleResult(folder, operation, input))
                    << input.toStdString() << " " << jobs.join(' ').toStdString();
        }
    }
}

TEST(CliBatch, GoesOnPastFailedFilesAndExitsOneAtTheEnd)
{
    CliFolder folder;
    ThreePictures(folder);
    folder.WriteFile("bad.bmp", "BM this is not a picture");
    folder.WriteFile("notes.txt", "text");
    const CliRun run =
        folder.Run({"gray", "--output-dir", "out", "a.bmp", "bad.bmp", "missing.bmp", "notes.txt", "c.bmp"});
    EXPECT_EQ(run.ExitCode, 1);
    QStringList lines = run.Err.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeLast(), "bmplab-cli: 3 of 5 files failed");
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"bmplab-cli: bad.bmp: Bitmap image is not valid",
                                  "bmplab-cli: missing.bmp: Cannot open file missing.bmp",
                                  "bmplab-cli: notes.txt: Unknown picture file extension (.txt)"}));
    EXPECT_EQ(QDir(folder.Path("out")).entryList(QDir::Files), (QStringList{"a.bmp", "c.bmp"}));
    EXPECT_EQ(folder.Read("out/c.bmp"), SingleResult(folder, {"gray"}, "c.bmp"));
}

// A batch aimed at its own folder refuses every file whose result would
// replace an INPUT, directly or through a link, or an earlier result; the
// others go on.
TEST(CliBatch, NeverWritesOverAnInputOrAnEarlierResult)
{
    CliFolder folder;
    ThreePictures(folder);
    QDir(folder.Path(".")).mkpath("sub");
    QDir(folder.Path(".")).mkpath("out");
    QFile::copy(folder.Path("a.bmp"), folder.Path("sub/a.bmp"));
    QFile::link(folder.Path("b.bmp"), folder.Path("out/b.bmp"));
    CopyFixture(folder, "icon8.ico", "c.ico");
    const QByteArray a = folder.Read("a.bmp"), b = folder.Read("b.bmp"), c = folder.Read("c.bmp");

    struct RefusalCase {
        QStringList arguments;
        QStringList errors;  // sorted
        QStringList written;  // into out/, beside the link b.bmp
        QString summary;      // the last line
    };
    const RefusalCase cases[] = {
        {{"-o", ".", "a.bmp", "c.ico", "c.bmp"},
         {"bmplab-cli: a.bmp: ./a.bmp is an INPUT of this run; not written",
          "bmplab-cli: c.bmp: ./c.bmp is an INPUT of this run; not written",
          "bmplab-cli: c.ico: ./c.bmp is an INPUT of this run; not written"},
         {},
         "bmplab-cli: 3 of 3 files failed"},
        {{"-o", "out", "a.bmp", "sub/a.bmp", "b.bmp", "a.bmp"},
         {"bmplab-cli: a.bmp: out/a.bmp is the result of a.bmp; not written",
          "bmplab-cli: b.bmp: out/b.bmp is an INPUT of this run; not written",
          "bmplab-cli: sub/a.bmp: out/a.bmp is the result of a.bmp; not written"},
         {"a.bmp"},
         "bmplab-cli: 3 of 4 files failed"},
        {{"-o", "out", "c.ico", "c.bmp"},
         {"bmplab-cli: c.bmp: out/c.bmp is the result of c.ico; not written"},
         {"c.bmp"},
         "bmplab-cli: 1 of 2 files failed"},
    };
    for (const RefusalCase& c : cases) {
        for (const QString& name : QDir(folder.Path("out")).entryList(QDir::Files))
            if (name != "b.bmp")
                QFile::remove(folder.Path("out/" + name));
        const CliRun run = folder.Run(QStringList{"negative"} + c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.ExitCode, 1) << what;
        QStringList errors = run.Err.split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(errors.isEmpty()) << what;
        EXPECT_EQ(errors.takeLast(), c.summary) << what;
        errors.sort();
        EXPECT_EQ(errors, c.errors) << what;
        QStringList written = QDir(folder.Path("out")).entryList(QDir::Files);
        written.removeAll("b.bmp");
        EXPECT_EQ(written, c.written) << what;
        EXPECT_EQ(folder.Read("a.bmp"), a);
        EXPECT_EQ(folder.Read("b.bmp"), b);
        EXPECT_EQ(folder.Read("sub/a.bmp"), a);
        EXPECT_TRUE(QFileInfo(folder.Path("out/b.bmp")).isSymLink());
    }
    EXPECT_EQ(folder.Read("c.bmp"), c);
}

// INPUT x.ext gives DIR/x.ext of that kind; .bmp when ext cannot be
// written; the extension of --format when it is given.
TEST(CliBatch, ResultsTakeTheInputsNamesInTheFolderMadeForThem)
{
    struct NameCase {
        QStringList format;
        QStringList names;  // in out/, sorted
        QList<QByteArray> magic;
    };
    const NameCase cases[] = {
        {{}, {"a.bmp", "icon.bmp", "photo.JPG", "picture.png"}, {"BM", "BM", "\xFF\xD8\xFF", "\x89PNG"}},
        {{"--format", "png"}, {"a.png", "icon.png", "photo.png", "picture.png"},
         {"\x89PNG", "\x89PNG", "\x89PNG", "\x89PNG"}},
    };
    for (const NameCase& c : cases) {
        CliFolder folder;
        ThreePictures(folder);
        CopyFixture(folder, "icon8.ico", "icon.ico");
        ASSERT_EQ(folder.Run({"gray", "b.bmp", "photo.JPG"}).ExitCode, 0);
        ASSERT_EQ(folder.Run({"gray", "c.bmp", "picture.png"}).ExitCode, 0);
        const QString out = "made/for/them";
        const CliRun run = folder.Run(QStringList{"negative", "-o", out, "a.bmp", "icon.ico", "photo.JPG",
                                                  "picture.png"} + c.format);
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_EQ(QDir(folder.Path(out)).entryList(QDir::Files), c.names);
        for (int i = 0; i < c.names.size(); ++i)
            EXPECT_TRUE(folder.Read(out + "/" + c.names[i]).startsWith(c.magic[i])) << c.names[i].toStdString();
    }
}

TEST(CliBatch, AFolderThatCannotBeMadeFailsBeforeAnyFile)
{
    CliFolder folder;
    ThreePictures(folder);
    folder.WriteFile("file", "not a folder");
    const CliRun run = folder.Run({"gray", "-o", "file/out", "a.bmp", "b.bmp"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "bmplab-cli: Cannot create folder file/out\n");
}

// Runs a command line with standard error on a terminal (through script),
// and gives what the terminal showed.
CliRun OnTerminal(const CliFolder& folder, const QString& commandLine)
{
    return folder.Shell(QStringLiteral("script -qec '%1' /dev/null").arg(commandLine));
}

TEST(CliBatch, ShowsOneProgressLineOnATerminalOnly)
{
    CliFolder folder;
    ThreePictures(folder);
    folder.WriteFile("bad.bmp", "BM broken");
    const CliRun shown = OnTerminal(folder, "$CLI negative -o out a.bmp bad.bmp b.bmp c.bmp");
    EXPECT_EQ(shown.ExitCode, 1);
    EXPECT_TRUE(shown.Out.contains("0/4 done, 0:00 elapsed, ? remaining")) << shown.Out.toStdString();
    EXPECT_TRUE(shown.Out.contains("\r\033[K4/4 done, 1 failed, ")) << shown.Out.toStdString();
    EXPECT_TRUE(shown.Out.contains("\r\033[Kbmplab-cli: bad.bmp: Bitmap image is not valid\r\n"))
        << shown.Out.toStdString();
    EXPECT_TRUE(shown.Out.endsWith(" remaining\r\nbmplab-cli: 1 of 4 files failed\r\n")) << shown.Out.toStdString();

    for (const char* quiet : {"$CLI negative --quiet -o out a.bmp b.bmp", "$CLI negative -o out a.bmp"}) {
        const CliRun silent = OnTerminal(folder, quiet);
        EXPECT_EQ(silent.ExitCode, 0);
        EXPECT_TRUE(silent.Out.isEmpty()) << silent.Out.toStdString();
    }
}

TEST(CliBatch, ThreadsThatCannotStartMeanFewerWorkers)
{
    CliFolder folder;
    const QStringList inputs = ThreePictures(folder);
    Request request;
    request.Steps = {{imaging::FindOperation("negative")}};
    request.OutputDir = folder.Path("out").toStdString();
    request.Jobs = 3;
    for (const QString& input : inputs)
        request.Inputs.push_back(folder.Path(input).toStdString());
    const auto noThread = [](std::function<void()>) { return std::thread(); };
    const imaging::ThreadStarter standard = imaging::ReplaceThreadStarter(noThread);
    EXPECT_EQ(RunBatch(request), 0);
    imaging::ReplaceThreadStarter(standard);
    for (const QString& input : inputs)
        EXPECT_EQ(folder.Read("out/" + input), SingleResult(folder, {"negative"}, input)) << input.toStdString();
}

// A result name that is there and no regular file (a FIFO that no one reads,
// a folder) is refused for that file, and the others go on; a single OUTPUT
// still writes into a FIFO (CliTest).
TEST(CliBatch, AResultNameThatIsNoRegularFileIsRefused)
{
    CliFolder folder;
    ThreePictures(folder);
    ASSERT_TRUE(QDir(folder.Path(".")).mkpath("out/b.bmp"));
    ASSERT_EQ(mkfifo(QFile::encodeName(folder.Path("out/a.bmp")).constData(), 0600), 0);
    const CliRun run = folder.Run({"gray", "-o", "out", "a.bmp", "b.bmp", "c.bmp"});
    EXPECT_EQ(run.ExitCode, 1);
    QStringList lines = run.Err.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeLast(), "bmplab-cli: 2 of 3 files failed");
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"bmplab-cli: a.bmp: out/a.bmp is not a regular file; not written",
                                  "bmplab-cli: b.bmp: out/b.bmp is not a regular file; not written"}));
    EXPECT_EQ(folder.Read("out/c.bmp"), SingleResult(folder, {"gray"}, "c.bmp"));
    struct stat status;
    ASSERT_EQ(stat(QFile::encodeName(folder.Path("out/a.bmp")).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// Pixel memory of a fixed budget: a map that would go beyond it fails. The
// first file to hold memory keeps it until a map has failed (or a while has
// passed), so that the batch's files are in flight together.
struct PixelMemoryBudget {
    static inline SystemCalls Real;
    static inline std::mutex Mutex;
    static inline std::condition_variable Refusal;
    static inline std::size_t Budget = 0, Held = 0;
    static inline int Refused = 0;

    static void Install(std::size_t budget)
    {
        Real = System();
        Budget = budget;
        Held = 0;
        Refused = 0;
        System().MapMemory = Map;
        System().UnmapMemory = Unmap;
        System().AvailableMemory = [] { return std::int64_t{-1}; };
    }

    static void* Map(std::size_t bytes)
    {
        std::unique_lock lock(Mutex);
        if (Held + bytes > Budget) {
            ++Refused;
            Refusal.notify_all();
            return nullptr;
        }
        void* memory = Real.MapMemory(bytes);
        if (memory)
            Held += bytes;
        if (Refused == 0)
            Refusal.wait_for(lock, std::chrono::seconds(20), [] { return Refused > 0; });
        return memory;
    }

    static void Unmap(void* memory, std::size_t bytes)
    {
        const std::lock_guard lock(Mutex);
        Held -= bytes;
        Real.UnmapMemory(memory, bytes);
    }
};

// Runs a batch of the negative on inputs in this process, with pixel memory
// for one file of 300 x 300 pixels at a time; gives what it wrote to
// standard error.
QString BatchWithMemoryForOneFile(const CliFolder& folder, const QStringList& inputs, int& exitCode)
{
    Request request;
    request.Steps = {{imaging::FindOperation("negative")}};
    request.OutputDir = folder.Path("out").toStdString();
    request.Jobs = 2;
    for (const QString& input : inputs)
        request.Inputs.push_back(folder.Path(input).toStdString());
    const ReplacedSystemCalls real;
    PixelMemoryBudget::Install(std::size_t{3 << 20} / 8);
    testing::internal::CaptureStderr();
    exitCode = RunBatch(request);
    return QString::fromStdString(testing::internal::GetCapturedStderr());
}

// Under short memory a file that fails while others are in flight is tried
// again alone once they are done; only a failure alone is reported.
TEST(CliBatch, AFileShortOfMemoryAmongOthersIsTriedAgainAlone)
{
    CliFolder folder;
    QStringList inputs;
    for (int i = 0; i < 4; ++i) {
        inputs << QStringLiteral("%1.bmp").arg(i);
        folder.WriteBitmap(inputs.back(), 300, 300, std::vector<QRgb>(90000, qRgb(i * 60, 7, 200)));
    }
    int exitCode = -1;
    const QString err = BatchWithMemoryForOneFile(folder, inputs, exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(err, "");
    EXPECT_GT(PixelMemoryBudget::Refused, 0);  // the files were in flight together
    for (const QString& input : inputs)
        EXPECT_EQ(folder.Read("out/" + input), SingleResult(folder, {"negative"}, input)) << input.toStdString();

    // Too large even alone: tried alone, reported once.
    folder.WriteBitmap("large.bmp", 600, 600, std::vector<QRgb>(360000, qRgb(1, 2, 3)));
    const QString largeErr = BatchWithMemoryForOneFile(folder, {"0.bmp", "large.bmp", "1.bmp"}, exitCode);
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(largeErr, QStringLiteral("bmplab-cli: %1: Out of system resources\n"
                                       "bmplab-cli: 1 of 3 files failed\n")
                            .arg(folder.Path("large.bmp")));
}

// Beyond one machine a job runner spreads the files: GNU parallel on this
// machine gives the bytes of a batch.
TEST(CliBatch, GnuParallelGivesTheBytesOfABatch)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("parallel").isEmpty()) << "scripts/setup.sh installs parallel";
    CliFolder folder;
    const QStringList inputs = ThreePictures(folder);
    ASSERT_EQ(folder.Run(QStringList{"edge", "-o", "batch"} + inputs).ExitCode, 0);
    const CliRun run = folder.Shell("mkdir -p spread && parallel --will-cite -j 2 \"$CLI\" edge {} spread/{/} ::: "
                                    + inputs.join(' '));
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    for (const QString& input : inputs)
        EXPECT_EQ(folder.Read("spread/" + input), folder.Read("batch/" + input)) << input.toStdString();
}

}  // namespace
