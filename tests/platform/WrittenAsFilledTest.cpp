// A picture of a new size is written while it is being filled: each row
// leaves only once final, and a fill or a write that fails, or a signal that
// ends the process, leaves the old file as it was and nothing else behind.
#include "imaging/Operations.h"
#include "imaging/Threads.h"
#include "pictures/BitmapFile.h"
#include "platform/Exception.h"
#include "platform/BitmapFiles.h"
#include "pictures/RunOperation.h"
#include "platform/TBitmap.h"
#include "tests/imaging/ThreadLimit.h"
#include "tests/platform/SystemSeams.h"
#include "tests/platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

namespace {

// Stripes: a picture larger than one part the writer hands to the system at
// a time, rows padded, filled a band of rows at a time with a pause after each
// band, so that a writer that did not wait would meet unfilled rows. No row
// takes the byte 0xFE.
constexpr int Width = 2001;
constexpr int Height = 1500;
constexpr int BandRows = 100;

std::uint8_t RowByte(int y)
{
    return static_cast<std::uint8_t>(1 + y % 251);
}

struct StripeFill {
    static inline int FailAfter = -1;    // bands; never when negative
    static inline int SignalAfter = -1;  // bands; never when negative
    static inline std::thread::id FilledOn;

    static void Fill(int, const imaging::ConstPixelRows&, const imaging::PixelRows& rows,
                     const imaging::FillSteps& steps)
    {
        FilledOn = std::this_thread::get_id();
        int bands = 0;
        for (int last = rows.Height; last > 0; last -= BandRows, ++bands) {
            if (bands == FailAfter)
                throw OutOfResources();
            if (bands == SignalAfter)
                kill(getpid(), SIGTERM);
            const int first = std::max(0, last - BandRows);
            steps.Begun(first, last);
            for (int y = first; y < last; ++y)
                std::memset(rows.ScanLine(y), RowByte(y), 3 * static_cast<std::size_t>(rows.Width));
            steps.Filled(first, last);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

const imaging::Operation Stripes{
    .Name = "stripes",
    .Summary = "rows of one byte each",
    .Split = imaging::SplitKind::NewSize,
    .SizeOf = [](int, int, int) { return imaging::PictureSize{Width, Height}; },
    .Fill = StripeFill::Fill,
};

QByteArray StripesFile()
{
    const std::vector<std::uint8_t> headers = Bitmap24Headers(Width, Height);
    QByteArray bytes(reinterpret_cast<const char*>(headers.data()), static_cast<qsizetype>(headers.size()));
    for (int y = Height - 1; y >= 0; --y)
        bytes += QByteArray(3 * Width, static_cast<char>(RowByte(y))) + QByteArray(RowBytes(Width) - 3 * Width, '\0');
    return bytes;
}

const TBitmap AnySource = BitmapOf({{qRgb(1, 2, 3)}});

void WriteStripes(const QString& name)
{
    RunOperationAndWrite(Stripes, 0, AnySource, [&](const imaging::ConstPixelRows& rows, const FilledRows& filled) {
        WritePictureFile(rows, BitmapKind(), name, DefaultJpegQuality, &filled);
    });
}

std::thread RefuseStart(std::function<void()>)
{
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

class WrittenAsFilled : public testing::TestWithParam<bool> {
protected:
    WrittenAsFilled()
    {
        if (GetParam())
            WithoutUnnamedFiles();
        StripeFill::FailAfter = -1;
        StripeFill::SignalAfter = -1;
        WriteFile(name, "old contents");
        LeaveStaleMemory();
    }

    // Memory of the result's size that held something else, padding
    // included, which the next result of that size takes over where memory
    // is kept: an unfilled row or padding left as it was would show.
    static void LeaveStaleMemory()
    {
        TBitmap stale;
        stale.SetSize(Width, Height);
        const imaging::PixelRows rows = stale.Rows();
        std::memset(rows.Row0, 0xFE, static_cast<std::size_t>(rows.Stride) * rows.Height);
    }

    ReplacedSystemCalls replaced;
    SharedFolder folder;
    const QString name = folder.filePath(QStringLiteral("out.bmp"));
};

// On other threads where it may use them, on this one where it may not or
// none can be started: the same file, every row as it ended up.
TEST_P(WrittenAsFilled, EveryRowLeavesOnlyOnceFinal)
{
    const std::thread::id caller = std::this_thread::get_id();
    WriteStripes(name);
    EXPECT_EQ(ReadFile(name), StripesFile());
    EXPECT_NE(StripeFill::FilledOn, caller);

    LeaveStaleMemory();
    WithThreadLimit(1, [&] {
        WriteStripes(name);
        EXPECT_EQ(StripeFill::FilledOn, std::this_thread::get_id());
    });
    EXPECT_EQ(ReadFile(name), StripesFile());

    LeaveStaleMemory();
    const imaging::ThreadStarter standard = imaging::ReplaceThreadStarter(RefuseStart);
    WriteStripes(name);
    imaging::ReplaceThreadStarter(standard);
    EXPECT_EQ(ReadFile(name), StripesFile());
    EXPECT_EQ(StripeFill::FilledOn, caller);
    EXPECT_EQ(Entries(folder), QStringList(QStringLiteral("out.bmp")));
}

TEST_P(WrittenAsFilled, AFillThatFailsLeavesTheOldFileAndNothingElse)
{
    StripeFill::FailAfter = 4;
    EXPECT_EQ(ErrorOf([&] { WriteStripes(name); }), "Out of system resources");
    EXPECT_EQ(ReadFile(name), QByteArray("old contents"));
    EXPECT_EQ(Entries(folder), QStringList(QStringLiteral("out.bmp")));
}

// The fill goes on to its end; the failed write is what is reported.
TEST_P(WrittenAsFilled, AWriteThatFailsWhileFillingIsReported)
{
    for (std::int64_t failAt : {0, 100000}) {
        SCOPED_TRACE(failAt);
        WriteFault::Install(failAt);
        EXPECT_EQ(ErrorOf([&] { WriteStripes(name); }), ("Cannot create file " + name).toStdString());
        EXPECT_EQ(ReadFile(name), QByteArray("old contents"));
        EXPECT_EQ(Entries(folder), QStringList(QStringLiteral("out.bmp")));
    }
}

TEST_P(WrittenAsFilled, AnInterruptedFillLeavesNothingBehind)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StripeFill::SignalAfter = 5;
    EXPECT_EXIT(WriteStripes(name), testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(ReadFile(name), QByteArray("old contents"));
    EXPECT_EQ(Entries(folder), QStringList(QStringLiteral("out.bmp")));
}

// A result's pages are backed band by band as the fill comes to them; pages
// that cannot be backed fail the turn, written or kept.
TEST_P(WrittenAsFilled, PagesThatCannotBeBackedFailTheTurn)
{
    TBitmap picture;
    picture.SetSize(1000, 700);
    System().PopulateMemory = [](void*, std::size_t) {
        errno = ENOMEM;
        return -1;
    };
    const imaging::Operation& rotate = *imaging::FindOperation("rotate");
    EXPECT_EQ(ErrorOf([&] {
                  RunOperationAndWrite(rotate, 30, picture,
                                       [&](const imaging::ConstPixelRows& rows, const FilledRows& filled) {
                                           WritePictureFile(rows, BitmapKind(), name, DefaultJpegQuality, &filled);
                                       });
              }),
              "Out of system resources");
    EXPECT_EQ(ReadFile(name), QByteArray("old contents"));
    EXPECT_EQ(Entries(folder), QStringList(QStringLiteral("out.bmp")));
    EXPECT_EQ(ErrorOf([&] { RunOperation(rotate, 30, picture); }), "Out of system resources");
}

INSTANTIATE_TEST_SUITE_P(UnnamedOrNamedTemporaryFile, WrittenAsFilled, testing::Bool());

// A turn written as it is filled is the file written after its fill.
TEST(WrittenAsFilled, ATurnIsTheFileWrittenAfterItsFill)
{
    TBitmap picture;
    picture.SetSize(1000, 700);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < 3 * picture.Width(); ++x)
            picture.ScanLine(y)[x] = static_cast<std::uint8_t>(x * 7 + y * 13);
    const imaging::Operation& rotate = *imaging::FindOperation("rotate");

    QTemporaryDir folder;
    const QString after = folder.filePath(QStringLiteral("after.bmp"));
    const QString during = folder.filePath(QStringLiteral("during.bmp"));
    WritePictureFile(RunOperation(rotate, 30, picture).SourceRows(), BitmapKind(), after);
    RunOperationAndWrite(rotate, 30, picture, [&](const imaging::ConstPixelRows& rows, const FilledRows& filled) {
        WritePictureFile(rows, BitmapKind(), during, DefaultJpegQuality, &filled);
    });
    EXPECT_EQ(ReadFile(during), ReadFile(after));
}

}  // namespace
