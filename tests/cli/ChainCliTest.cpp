// A chain of operations in one run gives the bytes of its single runs, each
// piped into the next as a bitmap.
#include "tests/cli/CliRun.h"

#include <gtest/gtest.h>

namespace {

// Runs each step of chain alone, in.bmp to the next bitmap, the last one
// to output; returns the command that did.
QString SingleRuns(const QStringList& steps, const QString& output)
{
    QString command = "set -e; $CLI " + steps.front() + " in.bmp -";
    for (qsizetype i = 1; i + 1 < steps.size(); ++i)
        command += " | $CLI " + steps[i] + " - -";
    command += " | $CLI " + steps.back() + " - " + output;
    return command;
}

}  // namespace

TEST(CliChains, AChainWritesTheBytesOfItsStepsPipedThroughBitmaps)
{
    const QStringList chains[] = {
        {"gray", "binarize -t 100", "rotate -a 30"},
        {"negative", "lpf", "contrast"},
        {"rotate --angle=-135", "mpf", "gray-contrast"},  // a new size midway
        {"brightness -d -40", "edge", "dilate", "erode"},
        {"binarize", "binarize -t 0"},  // the same operation twice, each with its own setting
    };
    for (const QStringList& steps : chains) {
        for (const QString output : {"out.bmp", "out.png"}) {
            CliFolder folder;
            CopyFixture(folder, "rgb24.bmp", "in.bmp");
            const QString chain = "$CLI " + steps.join(" + ") + " in.bmp " + output;
            const CliRun run = folder.Shell(chain);
            ASSERT_EQ(run.ExitCode, 0) << chain.toStdString() << run.Err.toStdString();
            const QByteArray chained = folder.Read(output);
            const QString single = SingleRuns(steps, output);
            ASSERT_EQ(folder.Shell(single).ExitCode, 0) << single.toStdString();
            EXPECT_EQ(chained, folder.Read(output)) << chain.toStdString();
        }
    }
}

// Options of the run and files may stand in any part of the line; a chain
// serves a batch and pipes as one operation does.
TEST(CliChains, AChainServesBatchesPipesAndFormatsAsOneOperationDoes)
{
    CliFolder folder;
    CopyFixture(folder, "rgb24.bmp", "in.bmp");
    CopyFixture(folder, "palette8.bmp", "other.bmp");
    ASSERT_EQ(folder.Shell(SingleRuns({"gray", "binarize -t 90"}, "single.png")).ExitCode, 0);
    const QByteArray expected = folder.Read("single.png");

    for (const QString& chain : {QString("$CLI gray in.bmp + binarize -t 90 out.png"),
                                 QString("$CLI gray + binarize --threshold=90 - out.png < in.bmp"),
                                 QString("$CLI gray + binarize -t 90 in.bmp - --format png > out.png")}) {
        const CliRun run = folder.Shell(chain);
        ASSERT_EQ(run.ExitCode, 0) << chain.toStdString() << run.Err.toStdString();
        EXPECT_EQ(folder.Read("out.png"), expected) << chain.toStdString();
    }

    const CliRun batch = folder.Run({"gray", "+", "binarize", "-t", "90", "-o", "out", "-j", "2", "--format", "png",
                                     "in.bmp", "other.bmp"});
    ASSERT_EQ(batch.ExitCode, 0) << batch.Err.toStdString();
    EXPECT_EQ(folder.Read("out/in.png"), expected);
    ASSERT_EQ(folder.Shell(SingleRuns({"gray", "binarize -t 90"}, "single.png").replace("in.bmp", "other.bmp"))
                  .ExitCode,
              0);
    EXPECT_EQ(folder.Read("out/other.png"), folder.Read("single.png"));

    // After "--" a "+" is a file name: read as one, not a usage error.
    const CliRun plus = folder.Run({"gray", "--", "+", "out.bmp"});
    EXPECT_EQ(plus.ExitCode, 1) << plus.Err.toStdString();
}
