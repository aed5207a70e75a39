// The one writer: every failure is "Cannot create file %s" with the old file
// as it was and nothing left behind; devices and FIFOs are written into.
#include "platform/Exception.h"
#include "platform/BitmapFiles.h"
#include "pictures/BitmapFile.h"
#include "platform/TBitmap.h"
#include "tests/platform/AllocationFault.h"
#include "tests/platform/SystemSeams.h"
#include "tests/platform/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <exception>
#include <string>
#include <thread>

namespace {

// 5 x 3: rows of 15 bytes, padded to 16.
TBitmap Picture()
{
    return BitmapOf({{qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9), qRgb(10, 11, 12), qRgb(13, 14, 15)},
                     {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200), qRgb(9, 9, 9), qRgb(255, 255, 255)},
                     {qRgb(0, 0, 0), qRgb(50, 60, 70), qRgb(80, 90, 100), qRgb(1, 1, 1), qRgb(2, 2, 2)}});
}

class WriterTest : public testing::TestWithParam<bool> {
protected:
    WriterTest()
    {
        if (GetParam())
            WithoutUnnamedFiles();
    }

    QString Path(const QString& name) const { return folder.filePath(name); }

    ReplacedSystemCalls replaced;
    SharedFolder folder;
    const TBitmap picture = Picture();
};

TEST_P(WriterTest, ABitmapIsTheRowsBottomFirstBehindTheirHeaders)
{
    const QString name = Path(QStringLiteral("out.bmp"));
    WritePictureFile(picture.SourceRows(), BitmapKind(), name);
    const QByteArray bytes = ReadFile(name);
    ASSERT_EQ(bytes.size(), 54 + 3 * 16);
    const std::vector<std::uint8_t> headers = Bitmap24Headers(5, 3);
    QByteArray expected(reinterpret_cast<const char*>(headers.data()), static_cast<qsizetype>(headers.size()));
    for (int y = 2; y >= 0; --y)
        expected += QByteArray(reinterpret_cast<const char*>(picture.ScanLine(y)), 16);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes[54 + 15], '\0');  // padding
    EXPECT_EQ(Entries(folder), QStringList(QStringLiteral("out.bmp")));
}

// Writes that come up short go on where they stopped; a write that fails,
// at any byte, leaves the old file as it was and no temporary file.
TEST_P(WriterTest, AFailedWriteLeavesTheOldFileAndNothingElse)
{
    const QString name = Path(QStringLiteral("out.bmp"));
    WriteFile(name, "old contents");
    for (const PictureKind* kind : {&BitmapKind(), &PngKind(), &JpegKind()}) {
        for (std::int64_t failAt : {0, 1, 53, 54, 70, 101}) {
            SCOPED_TRACE(std::string(kind->Name) + " fails at " + std::to_string(failAt));
            WriteFault::Install(failAt);
            EXPECT_EQ(ErrorOf([&] { WritePictureFile(picture.SourceRows(), *kind, name); }),
                      ("Cannot create file " + name).toStdString());
            EXPECT_EQ(ReadFile(name), QByteArray("old contents"));
            EXPECT_EQ(Entries(folder), QStringList(QStringLiteral("out.bmp")));
        }
    }
    WriteFault::Install(-1, 7);
    WritePictureFile(picture.SourceRows(), BitmapKind(), name);
    System() = SystemCalls(System());
    EXPECT_TRUE(SameBitmap(TBitmap(ReadPictureFile(name, BitmapKind())), picture));
}

// A file of several megabytes goes out in calls of at most a megabyte each,
// whether it is made of rows or is one block of encoded bytes, and whole
// however short the writes come up.
TEST_P(WriterTest, ALargeFileIsWrittenWholeAMegabyteAtATime)
{
    QImage noise(1100, 700, QImage::Format_RGB32);
    std::uint32_t state = 1;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            noise.setPixel(x, y, state >> 8);
        }
    const TBitmap large = TBitmap::FromImage(noise);
    const QString name = Path(QStringLiteral("large"));
    for (const PictureKind* kind : {&BitmapKind(), &PngKind()}) {
        for (std::size_t shortBy : {0, 7, 100000}) {
            SCOPED_TRACE(std::string(kind->Name) + " short by " + std::to_string(shortBy));
            WriteFault::Install(-1, shortBy);
            WritePictureFile(large.SourceRows(), *kind, name);
            EXPECT_LE(WriteFault::LargestCall, std::size_t{1} << 20);
            EXPECT_GT(QFileInfo(name).size(), 2 << 20);
            EXPECT_TRUE(SameBitmap(TBitmap(ReadPictureFile(name, *kind)), large));
        }
    }
}

// Memory that runs short at any point of writing a bitmap fails it, with
// "Cannot create file %s" or, before any file is opened, "Out of system
// resources"; the old file stays as it was and nothing else is left. (Qt's
// writers of the other kinds are not made to fail here: a failed allocation
// inside them leaves a lock of theirs held.)
TEST_P(WriterTest, MemoryThatRunsShortLeavesTheOldFileAndNothingElse)
{
    const QString name = Path(QStringLiteral("out.bmp"));
    const std::string cannotCreate = ("Cannot create file " + name).toStdString();
    const std::string outOfResources = OutOfResources().Message();
    bool written = false;
    for (long allowed = 0; allowed < 1000 && !written; ++allowed) {
        SCOPED_TRACE("after " + std::to_string(allowed) + " allocations");
        WriteFile(name, "old contents");
        std::exception_ptr failure;
        {
            const AllocationFault fault(allowed);
            try {
                WritePictureFile(picture.SourceRows(), BitmapKind(), name);
            } catch (...) {
                failure = std::current_exception();
            }
            written = !fault.Failed();
        }
        if (written) {
            EXPECT_FALSE(failure);
            break;
        }
        ASSERT_TRUE(failure);
        const std::string error = [&] {
            try {
                std::rethrow_exception(failure);
            } catch (...) {
                return CurrentExceptionText().toStdString();
            }
        }();
        EXPECT_TRUE(error == cannotCreate || error == outOfResources) << error;
        EXPECT_EQ(ReadFile(name), QByteArray("old contents"));
        EXPECT_EQ(Entries(folder), QStringList(QStringLiteral("out.bmp")));
    }
    EXPECT_TRUE(written);
    EXPECT_TRUE(SameBitmap(TBitmap(ReadPictureFile(name, BitmapKind())), picture));
}

TEST_P(WriterTest, ReplacingKeepsPermissionsAndLinks)
{
    const QString target = Path(QStringLiteral("target.bmp"));
    const QString link = Path(QStringLiteral("link.bmp"));
    WriteFile(target, "old contents");
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(target, link));
    WritePictureFile(picture.SourceRows(), BitmapKind(), link);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(ReadFile(target).startsWith("BM"));
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(target).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// The temporary name is short, so a target whose name is as long as a name
// may be is replaced like any other.
TEST_P(WriterTest, ALongNameIsReplaced)
{
    const QString name = Path(QString(246, QLatin1Char('n')) + QStringLiteral(".bmp"));
    WriteFile(name, "old contents");
    WritePictureFile(picture.SourceRows(), BitmapKind(), name);
    EXPECT_TRUE(ReadFile(name).startsWith("BM"));
    EXPECT_EQ(Entries(folder).size(), 1);
}

// A signal that ends the process while the file is being written leaves
// the old file and no temporary file.
TEST_P(WriterTest, AnInterruptedWriteLeavesNothingBehind)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString name = Path(QStringLiteral("out.bmp"));
    WriteFile(name, "old contents");
    static int signal;
    const auto interrupted = [&] {
        System().WriteVector = [](int fd, const iovec* vectors, int) {
            const ssize_t done = writev(fd, vectors, 1);
            raise(signal);
            return done;
        };
        WritePictureFile(picture.SourceRows(), BitmapKind(), name);
    };
    for (int ending : {SIGINT, SIGTERM}) {
        signal = ending;
        EXPECT_EXIT(interrupted(), testing::KilledBySignal(ending), "");
    }
    EXPECT_EQ(ReadFile(name), QByteArray("old contents"));
    EXPECT_EQ(Entries(folder), QStringList(QStringLiteral("out.bmp")));
}

// Several files written at once, as a batch writes them: a signal that ends
// the process while two are being written leaves neither temporary file,
// and the old files as they were.
TEST_P(WriterTest, AnInterruptedWriteOfSeveralFilesLeavesNothingBehind)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QString first = Path(QStringLiteral("first.bmp")), second = Path(QStringLiteral("second.bmp"));
    WriteFile(first, "old first");
    WriteFile(second, "old second");
    static std::atomic<int> writers;
    static std::atomic<bool> firstInFlight;
    const auto interrupted = [&] {
        // The first write to start stays in flight; the second ends the
        // process once both have written something.
        System().WriteVector = [](int fd, const iovec* vectors, int) {
            static thread_local const int writer = writers++;
            const ssize_t done = writev(fd, vectors, 1);
            if (writer == 0) {
                firstInFlight = true;
                for (;;)
                    pause();
            }
            while (!firstInFlight)
                std::this_thread::yield();
            raise(SIGINT);
            return done;
        };
        std::thread other([&] { WritePictureFile(picture.SourceRows(), BitmapKind(), first); });
        while (!firstInFlight)
            std::this_thread::yield();
        WritePictureFile(picture.SourceRows(), BitmapKind(), second);
        other.join();
    };
    EXPECT_EXIT(interrupted(), testing::KilledBySignal(SIGINT), "");
    EXPECT_EQ(ReadFile(first), QByteArray("old first"));
    EXPECT_EQ(ReadFile(second), QByteArray("old second"));
    EXPECT_EQ(Entries(folder), (QStringList{QStringLiteral("first.bmp"), QStringLiteral("second.bmp")}));
}

INSTANTIATE_TEST_SUITE_P(UnnamedOrNamedTemporaryFile, WriterTest, testing::Bool());

// A FIFO that nothing reads is refused at once when told not to wait, and
// written into when it has a reader.
TEST(PictureWriting, AFifoWithoutReaderIsRefusedWhenNotToBeWaitedOn)
{
    const TBitmap picture = Picture();
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("fifo.bmp"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(ErrorOf([&] {
                  WritePictureFile(picture.SourceRows(), BitmapKind(), fifo, DefaultJpegQuality, nullptr, {},
                                   FifoWithoutReader::Refuse);
              }),
              ("Cannot create file " + fifo).toStdString());

    // The picture fits in the FIFO's buffer, so it is read after the write.
    const int reader = open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    WritePictureFile(picture.SourceRows(), BitmapKind(), fifo, DefaultJpegQuality, nullptr, {},
                     FifoWithoutReader::Refuse);
    QByteArray received(4096, '\0');
    received.truncate(std::max<ssize_t>(read(reader, received.data(), received.size()), 0));
    close(reader);
    EXPECT_TRUE(SameBitmap(TBitmap(DecodePicture(received, BitmapKind())), picture));
}

// A device or a FIFO is written into and stays what it is; one that cannot
// take the data is a failure.
TEST(PictureWriting, DevicesAndFifosAreWrittenIntoNeverReplaced)
{
    const TBitmap picture = Picture();
    WritePictureFile(picture.SourceRows(), BitmapKind(), QStringLiteral("/dev/null"));
    struct stat status {};
    ASSERT_EQ(stat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));

    EXPECT_EQ(ErrorOf([&] { WritePictureFile(picture.SourceRows(), BitmapKind(), QStringLiteral("/dev/full")); }),
              "Cannot create file /dev/full");
    ASSERT_EQ(stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));

    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("fifo.bmp"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] { received = ReadFile(fifo); });
    WritePictureFile(picture.SourceRows(), BitmapKind(), fifo);
    reader.join();
    EXPECT_TRUE(SameBitmap(TBitmap(DecodePicture(received, BitmapKind())), picture));
    ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST(PictureWriting, WhatCannotBeCreatedSaysSo)
{
    const TBitmap picture = Picture();
    QTemporaryDir folder;
    for (const QString& name : {folder.filePath(QStringLiteral("no such folder/out.bmp")), folder.path(), QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(ErrorOf([&] { WritePictureFile(picture.SourceRows(), BitmapKind(), name); }),
                  ("Cannot create file " + name).toStdString());
    }
    EXPECT_EQ(ErrorOf([&] { WritePictureFile(picture.SourceRows(), IconKind(), folder.filePath("x.ico")); }),
              ("Cannot create file " + folder.filePath("x.ico")).toStdString());
}

// Standard output gets the same bytes as a file; a failed write says so.
TEST(PictureWriting, AnOpenDescriptorGetsTheFilesBytes)
{
    const TBitmap picture = Picture();
    QTemporaryDir folder;
    for (const PictureKind* kind : {&BitmapKind(), &PngKind(), &JpegKind()}) {
        SCOPED_TRACE(kind->Name);
        const QString name = folder.filePath(QStringLiteral("out"));
        WritePictureFile(picture.SourceRows(), *kind, name, 75);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        QByteArray received;
        std::thread reader([&] {
            QFile in;
            in.open(ends[0], QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
            received = in.readAll();
        });
        WritePicture(picture.SourceRows(), *kind, ends[1], QStringLiteral("-"), 75);
        close(ends[1]);
        reader.join();
        EXPECT_EQ(received, ReadFile(name));
    }
    const int full = open("/dev/full", O_WRONLY);
    EXPECT_EQ(ErrorOf([&] { WritePicture(picture.SourceRows(), BitmapKind(), full, QStringLiteral("-")); }),
              "Cannot create file -");
    close(full);
}

// JPEG quality: 92 unless told otherwise.
TEST(PictureWriting, JpegQualityIs92UnlessGiven)
{
    const TBitmap picture = Picture();
    QTemporaryDir folder;
    WritePictureFile(picture.SourceRows(), JpegKind(), folder.filePath("default.jpg"));
    WritePictureFile(picture.SourceRows(), JpegKind(), folder.filePath("92.jpg"), 92);
    WritePictureFile(picture.SourceRows(), JpegKind(), folder.filePath("50.jpg"), 50);
    EXPECT_EQ(ReadFile(folder.filePath("default.jpg")), ReadFile(folder.filePath("92.jpg")));
    EXPECT_NE(ReadFile(folder.filePath("default.jpg")), ReadFile(folder.filePath("50.jpg")));
}


// A picture read from a stream that holds bytes (a pipe, as standard input).
TBitmap StreamPicture(const QByteArray& bytes)
{
    int ends[2];
    if (pipe(ends) != 0 || write(ends[1], bytes.constData(), static_cast<std::size_t>(bytes.size())) != bytes.size())
        ADD_FAILURE() << "no pipe";
    close(ends[1]);
    struct Closed {
        int Fd;
        ~Closed() { close(Fd); }
    } reading{ends[0]};
    return ReadPictureStream(ends[0], QStringLiteral("-"));
}

TEST(PictureKinds, NamesExtensionsAndFirstBytes)
{
    EXPECT_EQ(PictureKindNamed(QStringLiteral("BMP")), &BitmapKind());
    EXPECT_EQ(PictureKindNamed(QStringLiteral("jpg")), &JpegKind());
    EXPECT_EQ(PictureKindNamed(QStringLiteral("Jpeg")), &JpegKind());
    EXPECT_EQ(PictureKindNamed(QStringLiteral("png")), &PngKind());
    EXPECT_EQ(PictureKindNamed(QStringLiteral("ico")), &IconKind());
    EXPECT_EQ(PictureKindNamed(QStringLiteral("gif")), nullptr);
    EXPECT_EQ(PictureKindNamed(QString()), nullptr);
    EXPECT_TRUE(BitmapKind().Writable && JpegKind().Writable && PngKind().Writable);
    EXPECT_FALSE(IconKind().Writable);

    EXPECT_EQ(&WrittenKindOf(QStringLiteral("a.JPG")), &JpegKind());
    EXPECT_EQ(&WrittenKindOf(QStringLiteral("a.jpeg")), &JpegKind());
    EXPECT_EQ(&WrittenKindOf(QStringLiteral("a.png")), &PngKind());
    for (const char* name : {"a.bmp", "a", "a.ico", "a.gif", "dir.png/a"})
        EXPECT_EQ(&WrittenKindOf(QString::fromLatin1(name)), &BitmapKind()) << name;

    const TBitmap picture = Picture();
    QTemporaryDir folder;
    for (const PictureKind* kind : {&BitmapKind(), &PngKind(), &JpegKind()}) {
        WritePictureFile(picture.SourceRows(), *kind, folder.filePath("out"));
        const QByteArray bytes = ReadFile(folder.filePath("out"));
        EXPECT_EQ(PictureKindOfContent(bytes), kind) << kind->Name;
        EXPECT_EQ(StreamPicture(bytes).Width(), 5) << kind->Name;
    }
    EXPECT_EQ(PictureKindOfContent(QByteArray("\0\0\1\0\1\0", 6)), &IconKind());
    EXPECT_EQ(ErrorOf([] { StreamPicture("GIF89a"); }), "Unknown picture kind");
    EXPECT_EQ(ErrorOf([] { StreamPicture(QByteArray()); }), "Unknown picture kind");
    EXPECT_EQ(ErrorOf([] { StreamPicture("BM but no bitmap"); }), "Bitmap image is not valid");
    EXPECT_EQ(ErrorOf([] { StreamPicture("\x89PNG\r\n\x1a\n and no more"); }), "PNG image is not valid");
}

}  // namespace
