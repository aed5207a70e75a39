// A run whose steps each make every pixel from that pixel alone decodes its
// input on a thread of its own while the steps and the encoder take the rows
// that have arrived. It writes the bytes of a run on one thread; an input
// that fails to decode, at any row, fails with the same text and leaves the
// output as it was; and with no thread to decode on it runs as before.
#include "cli/RunFile.h"
#include "tests/cli/CliRun.h"
#include "tests/imaging/ThreadsRefused.h"
#include "tests/platform/PhotoFiles.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Tall enough that every decoder delivers its rows in several batches.
QImage Texture()
{
    QImage image(640, 720, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((7 * x + 3 * y) & 255, (x * y) & 255, (x ^ y) & 255));
    return image;
}

// Sources with a colour profile, which each written kind carries or drops
// as it does on one thread; the portrait is turned after decoding.
void WriteSources(const CliFolder& folder)
{
    const QImage texture = Texture();
    folder.WriteFile("photo.jpg", EncodedWithProfile(texture, "JPEG", AdobeRgbProfile()));
    folder.WriteFile("drawing.png", EncodedWithProfile(texture, "PNG", AdobeRgbProfile()));
    folder.WriteFile("portrait.jpg", JpegWithOrientation(texture, 6));
}

// bmplab-cli's command line with BMPLAB_THREADS set to threads (1: no
// thread besides the main one, so nothing overlaps).
CliRun RunOnThreads(const CliFolder& folder, int threads, const QString& arguments)
{
    return folder.Shell("BMPLAB_THREADS=" + QString::number(threads) + " \"$CLI\" " + arguments);
}

QStringList FilesIn(const CliFolder& folder)
{
    return QDir(folder.Path(".")).entryList(QDir::Files | QDir::Hidden);
}

}  // namespace

TEST(CliRunWhileDecoding, WritesTheBytesOfARunOnOneThread)
{
    CliFolder folder;
    WriteSources(folder);
    // TIFF and WebP sources, as this program writes them.
    for (const char* source : {"drawing.tif", "drawing.webp"})
        ASSERT_EQ(RunOnThreads(folder, 1, QString("negative drawing.png ") + source).ExitCode, 0) << source;
    for (const char* chain : {"negative", "gray + binarize -t 100 + brightness -d -40"}) {
        for (const char* input : {"photo.jpg", "drawing.png", "portrait.jpg", "drawing.tif", "drawing.webp"}) {
            for (const char* extension : {"jpg", "png", "webp", "tif"}) {
                const QString arguments = QString("%1 %2 out.%3").arg(chain, input, extension);
                SCOPED_TRACE(arguments.toStdString());
                const CliRun plain = RunOnThreads(folder, 1, arguments);
                ASSERT_EQ(plain.ExitCode, 0) << plain.Err.toStdString();
                const QByteArray expected = folder.Read(QString("out.") + extension);
                const CliRun overlapped = RunOnThreads(folder, 4, arguments);
                ASSERT_EQ(overlapped.ExitCode, 0) << overlapped.Err.toStdString();
                EXPECT_EQ(folder.Read(QString("out.") + extension), expected);
            }
        }
    }

    // A batch of two files at a time, each with threads to spare.
    const QString batch = "gray --quiet -j 2 -o %1 photo.jpg drawing.png";
    ASSERT_EQ(RunOnThreads(folder, 1, batch.arg("plain")).ExitCode, 0);
    ASSERT_EQ(RunOnThreads(folder, 8, batch.arg("overlapped")).ExitCode, 0);
    for (const char* name : {"photo.jpg", "drawing.png"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(folder.Read(QString("plain/") + name).isEmpty());
        EXPECT_EQ(folder.Read(QString("overlapped/") + name), folder.Read(QString("plain/") + name));
    }
}

// Cut midway, or after the pixels (a JPEG without its end marker, a PNG
// without its end chunk, which the decoder meets after the last row).
TEST(CliRunWhileDecoding, AnInputThatFailsToDecodeLeavesTheOutputAsItWas)
{
    CliFolder folder;
    WriteSources(folder);
    const QByteArray photo = folder.Read("photo.jpg"), drawing = folder.Read("drawing.png");
    folder.WriteFile("half.jpg", photo.left(photo.size() / 2));
    folder.WriteFile("noend.jpg", photo.left(photo.size() - 2));
    folder.WriteFile("half.png", drawing.left(drawing.size() / 2));
    folder.WriteFile("noend.png", drawing.left(drawing.size() - 12));
    const QByteArray old("old contents");
    folder.WriteFile("old.jpg", old);
    const QStringList before = FilesIn(folder);
    for (const char* input : {"half.jpg", "noend.jpg", "half.png", "noend.png"}) {
        for (const char* output : {"new.jpg", "old.jpg", "new.png"}) {
            const QString arguments = QString("negative + gray %1 %2").arg(input, output);
            SCOPED_TRACE(arguments.toStdString());
            const CliRun plain = RunOnThreads(folder, 1, arguments);
            EXPECT_EQ(plain.ExitCode, 1);
            const CliRun overlapped = RunOnThreads(folder, 4, arguments);
            EXPECT_EQ(overlapped.ExitCode, 1);
            EXPECT_EQ(overlapped.Err, plain.Err);
            EXPECT_TRUE(overlapped.Err.endsWith(" image is not valid\n")) << overlapped.Err.toStdString();
            EXPECT_EQ(FilesIn(folder), before);
            EXPECT_EQ(folder.Read("old.jpg"), old);
        }
    }
}

TEST(CliRunWhileDecoding, WithNoThreadToDecodeOnItRunsAsBefore)
{
    CliFolder folder;
    WriteSources(folder);
    const std::vector<Step> steps{{imaging::FindOperation("gray")}, {imaging::FindOperation("negative")}};
    for (const char* input : {"photo.jpg", "drawing.png"}) {
        SCOPED_TRACE(input);
        ASSERT_EQ(RunOnThreads(folder, 1, QString("gray + negative %1 plain.jpg").arg(input)).ExitCode, 0);
        FileRun run;
        {
            const ThreadsRefused refused;
            run = RunFile(steps, folder.Path(input).toStdString(), JpegKind(), DefaultJpegQuality,
                          folder.Path("refused.jpg").toStdString());
        }
        EXPECT_EQ(run.Failure, "");
        EXPECT_FALSE(folder.Read("plain.jpg").isEmpty());
        EXPECT_EQ(folder.Read("refused.jpg"), folder.Read("plain.jpg"));
    }
}
