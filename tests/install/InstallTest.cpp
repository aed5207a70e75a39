// `cmake --install` into a temporary prefix: every file of a desktop
// installation lands where a desktop looks for it, the validators of the
// menu entry and of the AppStream metadata accept them, and the installed
// programs, manual pages and completion work from there.
#include "imaging/Operations.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The result of one child process; ExitCode is -1 when it did not finish or did not exit normally.
struct ProgramRun {
    int ExitCode;
    QString Output;  // standard output and error together
};

// Starts program with its arguments in folder and waits up to 120 seconds; a normal exit returns
// its code, even a nonzero one, with all merged output read at once after the end.
ProgramRun RunProgram(const QString& program, const QStringList& arguments, const QString& folder = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // A timeout or a crash gives -1 and a text naming the program and Qt's error string, so
    // callers print it like ordinary output.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, QStringLiteral("%1 did not finish: %2").arg(program, process.errorString())};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

class InstallTest : public testing::Test {
protected:
    // Runs once before the suite's first test: one cmake --install of the build into a fresh
    // temporary prefix, shared by every InstallTest test. CMAKE_COMMAND and BUILD_DIR are string
    // macros given at compile time.
    static void SetUpTestSuite()
    {
        prefix = new QTemporaryDir;
        installed = RunProgram(QStringLiteral(CMAKE_COMMAND),
                               {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                                QStringLiteral("--prefix"), prefix->path()});
    }
    // Deleting the QTemporaryDir removes the prefix with everything installed in it.
    static void TearDownTestSuite() { delete prefix; }

    // Checking in each test's SetUp makes a failed install fail every test with cmake's output,
    // instead of a run of missing-file failures.
    void SetUp() override { ASSERT_EQ(installed.ExitCode, 0) << installed.Output.toStdString(); }

    // A path given relative to the prefix, such as bin/bmplab.
    static QString Installed(const QString& path) { return prefix->filePath(path); }

    static QTemporaryDir* prefix;
    static ProgramRun installed;
};

QTemporaryDir* InstallTest::prefix = nullptr;
ProgramRun InstallTest::installed;

TEST_F(InstallTest, EveryFileLandsWhereADesktopLooksForIt)
{
    // Every file the installation must hold, as paths relative to the prefix.
    QStringList expected{
        QStringLiteral("bin/bmplab"),
        QStringLiteral("bin/bmplab-cli"),
        QStringLiteral("share/applications/org.bmplab.bmplab.desktop"),
        QStringLiteral("share/metainfo/org.bmplab.bmplab.metainfo.xml"),
        QStringLiteral("share/icons/hicolor/scalable/apps/bmplab.svg"),
        QStringLiteral("share/man/man1/bmplab.1"),
        QStringLiteral("share/man/man1/bmplab-cli.1"),
        QStringLiteral("share/bash-completion/completions/bmplab-cli"),
    };
    // ICON_SIZES is a space-separated list; each size N gives one PNG in the NxN folder.
    for (const QString& size : QStringLiteral(ICON_SIZES).split(QLatin1Char(' ')))
        expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/bmplab.png").arg(size);
#ifdef PYTHON_FILES
    // PYTHON_FILES, when defined, adds the Python module's files in the same space-separated form.
    expected << QStringLiteral(PYTHON_FILES).split(QLatin1Char(' '));
#endif

    QStringList found;
    // A recursive walk over files only, so folders themselves are not listed; both lists are
    // sorted, so order does not matter but any extra or missing file fails.
    QDirIterator files(prefix->path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        found << QDir(prefix->path()).relativeFilePath(files.next());
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected);

    // The two programs must also carry an executable permission.
    for (const char* program : {"bin/bmplab", "bin/bmplab-cli"})
        EXPECT_TRUE(QFileInfo(Installed(QString::fromLatin1(program))).isExecutable()) << program;
}

TEST_F(InstallTest, ValidatorsAcceptTheMenuEntryAndTheMetadata)
{
    const ProgramRun desktop = RunProgram(QStringLiteral("desktop-file-validate"),
                                   {Installed(QStringLiteral("share/applications/org.bmplab.bmplab.desktop"))});
    EXPECT_EQ(desktop.ExitCode, 0) << desktop.Output.toStdString();
    // Any output at all, even a hint alongside exit code 0, counts as a failure.
    EXPECT_EQ(desktop.Output, QString()) << "warnings or hints";

    // --no-net keeps appstreamcli from checking over the network and --pedantic also reports
    // pedantic issues; only the exit code is compared.
    const ProgramRun metainfo = RunProgram(QStringLiteral("appstreamcli"),
                                    {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
                                     Installed(QStringLiteral("share/metainfo/org.bmplab.bmplab.metainfo.xml"))});
    EXPECT_EQ(metainfo.ExitCode, 0) << metainfo.Output.toStdString();
}

TEST_F(InstallTest, InstalledProgramsAnswerWithTheirVersion)
{
    for (const char* program : {"bmplab", "bmplab-cli"}) {
        const ProgramRun run = RunProgram(Installed(QStringLiteral("bin/%1").arg(QLatin1String(program))),
                                   {QStringLiteral("--version")});
        EXPECT_EQ(run.ExitCode, 0) << program;
        // The output must be exactly the name, a space, PROJECT_VERSION and a newline; as the
        // channels are merged, nothing may come on standard error either.
        EXPECT_EQ(run.Output, QStringLiteral("%1 %2\n").arg(QLatin1String(program), QStringLiteral(PROJECT_VERSION)))
            << program;
    }
}

TEST_F(InstallTest, ManualPagesFormatWithoutWarnings)
{
    for (const char* page : {"bmplab.1", "bmplab-cli.1"}) {
        // -ww turns on all warnings, -z discards the formatted output and -Kutf8 reads the page as
        // UTF-8, so any output left is a warning.
        const ProgramRun run = RunProgram(QStringLiteral("groff"),
                                   {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"),
                                    QStringLiteral("-Kutf8"),
                                    Installed(QStringLiteral("share/man/man1/%1").arg(QLatin1String(page)))});
        EXPECT_EQ(run.ExitCode, 0) << page;
        EXPECT_EQ(run.Output, QString()) << page;
    }
}

#ifdef PYTHON
// The module imports from the prefix's site folder, away from the build, and
// runs an operation; its same bytes are the Python suites' work.
TEST_F(InstallTest, PythonImportsTheModuleFromThePrefix)
{
    QProcess python;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // PYTHONPATH names the prefix's site folder and the working directory is the prefix, so the
    // import must find the installed module; the first printed line shows which file it came from.
    environment.insert(QStringLiteral("PYTHONPATH"), Installed(QStringLiteral(PYTHON_SITE)));
    python.setProcessEnvironment(environment);
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.setWorkingDirectory(prefix->path());
    python.start(QStringLiteral(PYTHON),
                 {QStringLiteral("-c"), QStringLiteral("import bmplab, numpy\n"
                                                       "print(bmplab.__file__)\n"
                                                       "print(bmplab.negative(numpy.zeros((1, 2, 3), numpy.uint8)).tolist())")});
    ASSERT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0);
    // A 1 x 2 picture of black pixels, negated, is white in all three bytes; PYTHON_SITE and the
    // rest join into one literal before Installed puts the prefix in front.
    EXPECT_EQ(QString::fromUtf8(python.readAll()),
              Installed(QStringLiteral(PYTHON_SITE "/bmplab/__init__.py\n[[[255, 255, 255], [255, 255, 255]]]\n")));
}
#endif

// What the completion offers for a command line typed up to its end.
QString Completions(const QString& script, const QString& line, const QString& folder)
{
    // Sources bash-completion and the installed script, fills COMP_LINE, COMP_WORDS and COMP_CWORD
    // with the cursor at the end, calls _bmplab_cli with the command, the current word and the
    // previous word, and prints COMPREPLY sorted in the C locale on one line. A trailing space
    // adds an empty word, so a new word is completed. The line sits between single quotes and must
    // contain none; arg fills only %1 and %2, leaving printf's %s.
    const QString program = QStringLiteral(
        "source /usr/share/bash-completion/bash_completion\n"
        "source '%1'\n"
        "COMP_LINE='%2'; COMP_POINT=${#COMP_LINE}\n"
        "read -ra COMP_WORDS <<< \"$COMP_LINE\"\n"
        "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')\n"
        "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
        "_bmplab_cli bmplab-cli \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
        "printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort | paste -sd ' '\n").arg(script, line);
    // The folder is the working directory, so file completion lists its entries; trimmed drops the
    // final newline.
    return RunProgram(QStringLiteral("bash"), {QStringLiteral("-c"), program}, folder).Output.trimmed();
}

TEST_F(InstallTest, CompletionOffersOperationsOptionsAndPictures)
{
    QTemporaryDir folder;
    // Each QFile temporary creates an empty file and closes it; mixed-case picture extensions, a
    // text file and a subfolder set what file completion may offer.
    for (const char* name : {"photo.jpg", "scan.BMP", "phone.HEIC", "web.webp", "notes.txt"})
        QFile(folder.filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
    QDir(folder.path()).mkdir(QStringLiteral("results"));

    const QString script = Installed(QStringLiteral("share/bash-completion/completions/bmplab-cli"));
    const struct {
        const char* Line;
        const char* Offered;
    } cases[] = {
        {"bmplab-cli b", "binarize brightness"},
        {"bmplab-cli gr", "gray gray-contrast"},
        {"bmplab-cli --v", "--version"},
        {"bmplab-cli rotate --a", "--angle"},
        {"bmplab-cli binarize -", "-- --format --help --jobs --output-dir --quality --quiet --threshold -f -h -j -o -t"},
        {"bmplab-cli gray --format ", "bmp jpeg jpg png tif tiff webp"},
        {"bmplab-cli gray ", "phone.HEIC photo.jpg results scan.BMP web.webp"},
        {"bmplab-cli lpf -o ", "results"},
        {"bmplab-cli binarize -t ", ""},
    };
    // The expected offers include the pictures and results but not notes.txt, so extensions must
    // match regardless of case and folders are offered; after -o only the folder is offered, and
    // after -t nothing.
    for (const auto& c : cases)
        EXPECT_EQ(Completions(script, QLatin1String(c.Line), folder.path()), QLatin1String(c.Offered)) << c.Line;
}

}  // namespace

namespace {

// Without GoogleTest the programs are still built; the tests are off, and
// one line says so.
TEST(Configure, WithoutGoogleTestBuildsTheProgramsWithTheTestsOff)
{
    // Configures the sources afresh in an empty folder with CMake's search for GTest disabled and
    // the bench off; exactly one line must say GoogleTest was not found.
    const QTemporaryDir build;
    const ProgramRun configured =
        RunProgram(QStringLiteral(CMAKE_COMMAND),
                   {QStringLiteral("-G"), QStringLiteral("Unix Makefiles"), QStringLiteral("-S"),
                    QStringLiteral(SOURCE_DIR), QStringLiteral("-B"), build.path(),
                    QStringLiteral("-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"), QStringLiteral("-DBMPLAB_BENCH=OFF")});
    ASSERT_EQ(configured.ExitCode, 0) << configured.Output.toStdString();
    EXPECT_EQ(configured.Output.count(QStringLiteral("GoogleTest not found")), 1) << configured.Output.toStdString();
    // The help target lists each target as "... name"; both programs must be there, and no target
    // with _tests in its name.
    const ProgramRun targets =
        RunProgram(QStringLiteral(CMAKE_COMMAND), {QStringLiteral("--build"), build.path(), QStringLiteral("--target"),
                                                   QStringLiteral("help")});
    ASSERT_EQ(targets.ExitCode, 0) << targets.Output.toStdString();
    for (const char* program : {"... bmplab\n", "... bmplab-cli\n"})
        EXPECT_TRUE(targets.Output.contains(QLatin1String(program))) << program;
    EXPECT_FALSE(targets.Output.contains(QStringLiteral("_tests"))) << targets.Output.toStdString();
}

// The manual page and the completion are made from the declaration of the
// operations: each operation is there with its option.
TEST_F(InstallTest, ManualPageAndCompletionHaveEveryDeclaredOperation)
{
    // Formats the page as plain ASCII; -P-cbou passes -c, -b, -o and -u to the output driver so
    // the text carries no bold, underline or overstrike sequences.
    const ProgramRun page = RunProgram(QStringLiteral("groff"),
                                       {QStringLiteral("-man"), QStringLiteral("-Tascii"), QStringLiteral("-P-cbou"),
                                        Installed(QStringLiteral("share/man/man1/bmplab-cli.1"))});
    ASSERT_EQ(page.ExitCode, 0) << page.Output.toStdString();
    // Keeps the text after the first OPERATIONS and before the first OPTIONS after it.
    const QString operations = page.Output.section(QStringLiteral("OPERATIONS"), 1).section(QStringLiteral("OPTIONS"), 0, 0);
    QStringList names;
    for (const imaging::Operation& operation : imaging::Operations()) {
        names << QLatin1String(operation.Name);
        // Each entry begins a line, its text after it or on the next line.
        const QRegularExpression entry(QStringLiteral("^       %1( |$)").arg(QLatin1String(operation.Name)),
                                       QRegularExpression::MultilineOption);
        EXPECT_TRUE(operations.contains(entry)) << operation.Name;
        if (operation.Setting) {
            // An operation with a setting must show its short and long option together, short
            // first.
            EXPECT_TRUE(operations.contains(QStringLiteral("-%1, --%2").arg(QLatin1Char(operation.Setting->ShortName))
                                                .arg(QLatin1String(operation.Setting->LongName))))
                << operation.Name;
        }
    }

    QTemporaryDir folder;
    const QString script = Installed(QStringLiteral("share/bash-completion/completions/bmplab-cli"));
    names.sort();
    // With nothing typed after the program, the completion offers --help, --version and -h, then
    // every declared operation in sorted order.
    EXPECT_EQ(Completions(script, QStringLiteral("bmplab-cli "), folder.path()),
              QStringLiteral("--help --version -h ") + names.join(QLatin1Char(' ')));
    for (const imaging::Operation& operation : imaging::Operations()) {
        if (!operation.Setting)
            continue;
        // Types the first two letters of each long option after --; the full option must be among
        // the offers.
        const QString line = QStringLiteral("bmplab-cli %1 --%2").arg(QLatin1String(operation.Name))
                                 .arg(QLatin1String(operation.Setting->LongName).left(2));
        EXPECT_TRUE(Completions(script, line, folder.path()).split(QLatin1Char(' '))
                        .contains(QStringLiteral("--%1").arg(QLatin1String(operation.Setting->LongName))))
            << line.toStdString();
    }
}

}  // namespace
