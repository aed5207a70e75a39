// Batches: -o DIR INPUT..., several files at a time, going on past failures,
// never writing over an INPUT or an earlier result.
#include "CliRun.h"

#include "cli/Batch.h"
#include "imaging/Threads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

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
    };
    const RefusalCase cases[] = {
        {{"-o", ".", "a.bmp", "c.ico", "c.bmp"},
         {"bmplab-cli: a.bmp: ./a.bmp is an INPUT of this run; not written",
          "bmplab-cli: c.bmp: ./c.bmp is an INPUT of this run; not written",
          "bmplab-cli: c.ico: ./c.bmp is an INPUT of this run; not written"},
         {}},
        {{"-o", "out", "a.bmp", "sub/a.bmp", "b.bmp", "a.bmp"},
         {"bmplab-cli: a.bmp: out/a.bmp is the result of a.bmp; not written",
          "bmplab-cli: b.bmp: out/b.bmp is an INPUT of this run; not written",
          "bmplab-cli: sub/a.bmp: out/a.bmp is the result of a.bmp; not written"},
         {"a.bmp"}},
        {{"-o", "out", "c.ico", "c.bmp"},
         {"bmplab-cli: c.bmp: out/c.bmp is the result of c.ico; not written"}, {"c.bmp"}},
    };
    for (const RefusalCase& c : cases) {
        for (const QString& name : QDir(folder.Path("out")).entryList(QDir::Files))
            if (name != "b.bmp")
                QFile::remove(folder.Path("out/" + name));
        const CliRun run = folder.Run(QStringList{"negative"} + c.arguments);
        const std::string what = c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.ExitCode, 1) << what;
        QStringList errors = run.Err.split('\n', Qt::SkipEmptyParts);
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
    EXPECT_TRUE(shown.Out.contains("\r\033[K4/4 done, ")) << shown.Out.toStdString();
    EXPECT_TRUE(shown.Out.contains("\r\033[Kbmplab-cli: bad.bmp: Bitmap image is not valid\r\n"))
        << shown.Out.toStdString();
    EXPECT_TRUE(shown.Out.endsWith(" remaining\r\n")) << shown.Out.toStdString();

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
    request.Operation = imaging::FindOperation("negative");
    request.OutputDir = folder.Path("out");
    request.Jobs = 3;
    for (const QString& input : inputs)
        request.Inputs << folder.Path(input);
    const auto noThread = [](std::function<void()>) { return std::thread(); };
    const imaging::ThreadStarter standard = imaging::ReplaceThreadStarter(noThread);
    EXPECT_EQ(RunBatch(request, 0), 0);
    imaging::ReplaceThreadStarter(standard);
    for (const QString& input : inputs)
        EXPECT_EQ(folder.Read("out/" + input), SingleResult(folder, {"negative"}, input)) << input.toStdString();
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
