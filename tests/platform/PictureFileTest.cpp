// Loading picture files the way Load does: hostile files give their exact
// text or a well-defined picture, and every kind and depth of valid picture
// gives the pixels of its 24-bit twin.
#include "platform/Exception.h"
#include "platform/TPicture.h"
#include "tests/imaging/ThreadLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Fixture(const QString& name)
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../fixtures/") + name);
}

// The text the load raises, or "" when a picture came out.
std::string LoadError(const QString& fileName, TPicture& picture)
{
    try {
        picture.LoadFromFile(fileName);
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

// The size and the colour of every pixel, row by row, so that a failure
// shows where two pictures differ.
std::string PixelsOf(const TBitmap& bitmap)
{
    QString text = QStringLiteral("%1 x %2:").arg(bitmap.Width()).arg(bitmap.Height());
    for (int y = 0; y < bitmap.Height(); ++y) {
        text += QStringLiteral("\n");
        for (int x = 0; x < bitmap.Width(); ++x)
            text += QStringLiteral(" %1").arg(bitmap.Image().pixel(x, y) & 0xFFFFFF, 6, 16, QChar(u'0'));
    }
    return text.toStdString();
}

TBitmap Loaded(const QString& fileName)
{
    TPicture picture;
    picture.LoadFromFile(fileName);
    return picture.Bitmap();
}

struct HostileFile {
    const char* Name;      // under fixtures/hostile
    const char* Error;     // the text raised, or nullptr when a picture comes out
    const char* Expected;  // then: the 24-bit picture it equals
};

const char* const NotBitmap = "Bitmap image is not valid";
const char* const OutOfMemory = "Out of system resources";

const HostileFile HostileFiles[] = {
    {"not-a-picture.bmp", NotBitmap, nullptr},
    {"empty.bmp", NotBitmap, nullptr},
    {"cut-in-file-header.bmp", NotBitmap, nullptr},
    {"cut-in-info-header.bmp", NotBitmap, nullptr},
    {"cut-in-palette.bmp", NotBitmap, nullptr},
    {"cut-in-pixels.bmp", NotBitmap, nullptr},
    {"cut-in-pixels-offset-zero.bmp", NotBitmap, nullptr},
    {"claims-2147483647-square.bmp", NotBitmap, nullptr},
    {"claims-minus-2147483648-square.bmp", NotBitmap, nullptr},
    {"claims-zero-width.bmp", NotBitmap, nullptr},
    {"claims-zero-height.bmp", NotBitmap, nullptr},
    {"claims-negative-width.bmp", NotBitmap, nullptr},
    {"claims-1000000-colours.bmp", NotBitmap, nullptr},
    {"pixel-offset-past-end.bmp", NotBitmap, nullptr},
    {"unknown-header-size.bmp", NotBitmap, nullptr},
    {"unknown-compression.bmp", NotBitmap, nullptr},
    {"7-bits-per-pixel.bmp", NotBitmap, nullptr},
    {"rle8-compression-for-24-bits.bmp", NotBitmap, nullptr},
    // A valid bitmap of 20000 x 20000 in 64 bytes: too large to hold.
    {"rle8-20000-square.bmp", OutOfMemory, nullptr},
    // An offset into the headers is passed over: the pixels follow them.
    {"pixel-offset-inside-headers.bmp", nullptr, "../pictures/rgb24.bmp"},
    // Indexes past the palette are black.
    {"palette8-index-past-palette.bmp", nullptr, "palette8-index-past-palette.expected.bmp"},
    {"palette4-index-past-palette.bmp", nullptr, "palette8-index-past-palette.expected.bmp"},
    {"palette1-index-past-palette.bmp", nullptr, "palette1-index-past-palette.expected.bmp"},
    {"rle8-index-past-palette.bmp", nullptr, "rle8-index-past-palette.expected.bmp"},
    // Runs stop at the end of their row; what the runs leave out is index 0.
    {"rle8-run-past-row.bmp", nullptr, "rle8-run-past-row.expected.bmp"},
    {"rle4-run-past-row.bmp", nullptr, "rle8-run-past-row.expected.bmp"},
    {"rle8-absolute-run-past-row.bmp", nullptr, "rle8-absolute-run-past-row.expected.bmp"},
    {"rle8-delta-past-end.bmp", nullptr, "rle8-delta-past-end.expected.bmp"},
    {"rle8-without-end.bmp", nullptr, "rle8-without-end.expected.bmp"},
    // A record cut short by the end of the file is completed with index 0.
    {"rle8-absolute-run-cut-short.bmp", nullptr, "rle8-absolute-run-cut-short.expected.bmp"},
    {"rle8-run-colour-cut-off.bmp", nullptr, "rle8-all-red.expected.bmp"},
    {"bitfields-zero-masks.bmp", nullptr, "bitfields-zero-masks.expected.bmp"},
    {"jpeg-cut-in-half.jpg", "JPEG image is not valid", nullptr},
    {"not-a-jpeg.jpg", "JPEG image is not valid", nullptr},
    {"jpeg-claims-65500-square.jpg", OutOfMemory, nullptr},
    {"png-cut-in-half.png", "PNG image is not valid", nullptr},
    // Within the bound of 2^30 pixels, so the missing data is what is wrong.
    {"png-claims-20000-square.png", "PNG image is not valid", nullptr},
    {"png-claims-40000-square.png", OutOfMemory, nullptr},
    {"icon-cut-in-half.ico", "Icon image is not valid", nullptr},
};

TEST(PictureFileReading, HostileFilesGiveTheirTextOrAWellDefinedPicture)
{
    for (const HostileFile& file : HostileFiles) {
        SCOPED_TRACE(file.Name);
        TPicture picture;
        const std::string error = LoadError(Fixture(QStringLiteral("hostile/") + file.Name), picture);
        if (file.Error) {
            EXPECT_EQ(error, file.Error);
            EXPECT_TRUE(picture.Bitmap().Empty());
        } else {
            ASSERT_EQ(error, "");
            const TBitmap expected = Loaded(Fixture(QStringLiteral("hostile/") + file.Expected));
            EXPECT_EQ(PixelsOf(picture.Bitmap()), PixelsOf(expected));
        }
    }
}

TEST(PictureFileReading, EveryDepthAndKindGivesThePixelsOfItsTwin)
{
    const struct {
        const char* Name;
        const char* Twin;
    } twins[] = {
        {"palette8.bmp", "rgb24.bmp"},
        {"palette4.bmp", "rgb24.bmp"},
        {"palette1.bmp", "rgb24-mono.bmp"},
        {"rgb32.bmp", "rgb24.bmp"},
        {"rgb32-bitfields.bmp", "rgb24.bmp"},
        {"rle8.bmp", "rgb24.bmp"},
        {"rle4.bmp", "rgb24.bmp"},
        {"rgb24-top-down.bmp", "rgb24.bmp"},
        {"rgb24-core-header.bmp", "rgb24.bmp"},
        {"png-rgb.png", "rgb24.bmp"},
        {"png-palette.png", "rgb24.bmp"},
        {"png-rgba.png", "rgb24.bmp"},
        {"png-rgba16.png", "rgb24.bmp"},
        {"icon32.ico", "rgb24.bmp"},
        {"icon8.ico", "rgb24.bmp"},
        {"icon4.ico", "rgb24.bmp"},
        {"icon1.ico", "rgb24-mono.bmp"},
        {"icon-png.ico", "rgb24.bmp"},
    };
    const TBitmap rgb24 = Loaded(Fixture(QStringLiteral("pictures/rgb24.bmp")));
    ASSERT_EQ(rgb24.Width(), 4);
    ASSERT_EQ(rgb24.Height(), 3);
    EXPECT_EQ(rgb24.Image().pixel(0, 0), qRgb(255, 0, 0));  // row 0 is the top row
    EXPECT_EQ(rgb24.Image().pixel(1, 2), qRgb(64, 32, 16));
    for (const auto& twin : twins) {
        SCOPED_TRACE(twin.Name);
        const TBitmap picture = Loaded(Fixture(QStringLiteral("pictures/") + twin.Name));
        EXPECT_EQ(picture.Image().format(), QImage::Format_BGR888);
        EXPECT_EQ(PixelsOf(picture), PixelsOf(Loaded(Fixture(QStringLiteral("pictures/") + twin.Twin))));
    }
}

// A large bitmap is read in bands of rows side by side: every row lands in
// its place on any number of threads.
TEST(PictureFileReading, ALargeBitmapReadsTheSameOnAnyNumberOfThreads)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("large.bmp"));
    TBitmap original;
    original.SetSize(1201, 1003);  // rows of 3603 bytes, padded to 3604
    for (int y = 0; y < original.Height(); ++y) {
        std::uint8_t* row = original.ScanLine(y);
        for (int i = 0; i < 3 * original.Width(); ++i)
            row[i] = static_cast<std::uint8_t>(i * 7 + y * 13);
    }
    original.SaveToFile(fileName);
    for (int threads : {1, 2, 3, 8}) {
        TBitmap read;
        WithThreadLimit(threads, [&] { read = Loaded(fileName); });
        ASSERT_EQ(read.Width(), original.Width());
        ASSERT_EQ(read.Height(), original.Height());
        const imaging::ConstPixelRows got = read.SourceRows(), want = original.SourceRows();
        for (int y = 0; y < got.Height; ++y)
            ASSERT_EQ(std::memcmp(got.ScanLine(y), want.ScanLine(y), 3 * std::size_t{1201}), 0)
                << "row " << y << " on " << threads << " threads";
    }
}

TEST(PictureFileReading, WhatIsNoReadableFileCannotBeOpened)
{
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("missing.bmp"));
    const QString directory = folder.filePath(QStringLiteral("folder.bmp"));
    const QString pipe = folder.filePath(QStringLiteral("pipe.bmp"));
    const QString unreadable = folder.filePath(QStringLiteral("unreadable.bmp"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.bmp")));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Opens as a regular file, but reading it fails.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), unreadable));

    for (const QString& name : {missing, directory, pipe, unreadable}) {
        SCOPED_TRACE(name.toStdString());
        TPicture picture;
        EXPECT_EQ(LoadError(name, picture), ("Cannot open file " + name).toStdString());
    }
}

TEST(PictureFileReading, AFileWithoutReadPermissionCannotBeOpened)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("locked.bmp"));
    ASSERT_TRUE(QFile::copy(Fixture(QStringLiteral("pictures/rgb24.bmp")), name));
    ASSERT_EQ(chmod(QFile::encodeName(name).constData(), 0), 0);
    TPicture picture;
    EXPECT_EQ(LoadError(name, picture), ("Cannot open file " + name).toStdString());
}

}  // namespace
