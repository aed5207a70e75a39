// Picture files at the window's edges, through the real window: names that
// are not UTF-8, a FIFO as Save's target, a PNG that claims more than it
// holds, photos as phones make them, and the bytes Save writes on any
// screen.
#include "tests/app/WindowFixture.h"

#include "app/CommandLine.h"
#include "platform/FileNames.h"
#include "tests/platform/PhotoFiles.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <vector>
#include <thread>

namespace {

// The program's arguments as the system hands them over.
QStringList ArgumentsOf(std::initializer_list<QByteArray> arguments)
{
    std::vector<QByteArray> kept(arguments);
    std::vector<char*> argv{const_cast<char*>("bmplab")};
    for (QByteArray& argument : kept)
        argv.push_back(argument.data());
    return ProgramArguments(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

// A file whose name is not UTF-8 opens from the command line and from a
// drop; a report names it readably.
TEST_F(WindowTest, ANameThatIsNotUtf8OpensFromTheCommandLineAndADrop)
{
    const TBitmap picture = BitmapOf({{qRgb(10, 20, 30), qRgb(200, 100, 50)}});
    picture.SaveToFile(Path(QStringLiteral("picture.bmp")));
    const QByteArray folderBytes = QFile::encodeName(folder.path());
    const QByteArray name = folderBytes + "/latin\xE9.bmp";
    ASSERT_EQ(rename(QFile::encodeName(Path(QStringLiteral("picture.bmp"))).constData(), name.constData()), 0);
    const QByteArray missing = folderBytes + "/gone\xE9.bmp";

    const struct {
        const char* Way;
        std::function<void(const QByteArray&)> Load;
    } ways[] = {
        {"command line",
         [&](const QByteArray& bytes) {
             const StartRequest request = ReadCommandLine(ArgumentsOf({bytes}));
             form.LoadGivenFile(request.FileName);
         }},
        {"drop",
         [&](const QByteArray& bytes) {
             QMimeData data;
             data.setUrls({QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"))});
             EXPECT_TRUE(DropOnSource(&data));
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Way);
        form.Image1->Picture()->Assign(Earlier);
        dialogs.Errors.clear();
        way.Load(name);
        EXPECT_TRUE(SameBitmap(Source(), picture));
        EXPECT_TRUE(dialogs.Errors.isEmpty()) << dialogs.Errors.join('\n').toStdString();

        way.Load(missing);
        EXPECT_TRUE(SameBitmap(Source(), picture));
        EXPECT_EQ(dialogs.Errors, QStringList(QStringLiteral("Cannot open file %1/gone\\xE9.bmp.").arg(folder.path())));
    }
    unlink(name.constData());  // the folder's removal goes by text, which misses this name
}

// Save onto a FIFO that nothing reads fails at once instead of freezing the
// window; one that is read is written into. A watchdog reads the FIFO if
// Save waits on it, so that a window that waits fails the test instead of
// hanging it.
TEST_F(WindowTest, SaveOntoAFifoWithoutReaderFailsAtOnce)
{
    Load(BitmapOf({{qRgb(1, 2, 3)}}));
    form.Button13->click();
    const QString fifo = Path(QStringLiteral("fifo.bmp"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    std::atomic<bool> saved = false;
    std::thread watchdog([&] {
        for (int waited = 0; waited < 100 && !saved; ++waited)
            usleep(50000);
        if (!saved)
            ReadFile(fifo);  // unblocks a Save that waits
    });
    dialogs.FileNames = {fifo};
    dialogs.ReplaceAnswer = true;
    form.Button2->click();
    saved = true;
    watchdog.join();
    EXPECT_EQ(dialogs.Errors, QStringList(QStringLiteral("Cannot create file %1.").arg(fifo)));
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));

    // With a reader, the picture goes in (it fits in the FIFO's buffer).
    const int reader = open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    dialogs.Errors.clear();
    dialogs.FileNames = {fifo};
    form.Button2->click();
    QByteArray received(4096, '\0');
    received.truncate(std::max<ssize_t>(read(reader, received.data(), received.size()), 0));
    close(reader);
    EXPECT_TRUE(dialogs.Errors.isEmpty());
    EXPECT_TRUE(SameBitmap(DecodePicture(received, BitmapKind()), Result()));
}

// A 70-byte PNG that claims 32768 x 32768 is reported as not valid, and the
// source stays.
TEST_F(WindowTest, APngThatClaimsMoreThanItHoldsIsNotValid)
{
    const TBitmap first = BitmapOf({{qRgb(1, 2, 3)}});
    Load(first);
    const QByteArray png = PngClaiming(32768, 32768);
    ASSERT_LT(png.size(), 80);
    WriteFile(Path(QStringLiteral("claims.png")), png);
    Load(Path(QStringLiteral("claims.png")));
    EXPECT_EQ(dialogs.Errors, QStringList(QStringLiteral("PNG image is not valid.")));
    EXPECT_TRUE(SameBitmap(Source(), first));
}

// A phone's portrait photo loads upright; its result, saved as JPEG or PNG,
// keeps the photo's colour profile and carries no orientation.
TEST_F(WindowTest, APhotoLoadsUprightAndItsResultKeepsItsProfile)
{
    const QByteArray profile = AdobeRgbProfile();
    QImage photo = Quarters();
    photo.setColorSpace(QColorSpace::fromIccProfile(profile));
    WriteFile(Path(QStringLiteral("photo.jpg")), JpegWithOrientation(photo, 6));
    Load(Path(QStringLiteral("photo.jpg")));
    ASSERT_TRUE(dialogs.Errors.isEmpty());
    EXPECT_EQ(Source().Width(), 32);
    EXPECT_EQ(Source().Height(), 64);

    form.Button13->click();
    for (const char* name : {"result.jpg", "result.png"}) {
        SCOPED_TRACE(name);
        dialogs.FileNames = {Path(QLatin1String(name))};
        form.Button2->click();
        const QByteArray written = ReadFile(Path(QLatin1String(name)));
        EXPECT_EQ(ProfileOf(written), profile);
        EXPECT_FALSE(HasExif(written));
        EXPECT_EQ(QImage::fromData(written).size(), QSize(32, 64));
    }
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

// The window's Save writes the bytes the command line writes for the same
// result, PNG and JPEG alike, stating 3780 pixels per metre whatever the
// screen (WindowScreens runs this on other screens).
TEST_F(WindowTest, SaveWritesTheCommandLinesBytes)
{
    QImage source(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            source.setPixel(x, y, qRgb(30 * x, 40 * y, (x * y * 17) % 256));
    WriteFile(Path(QStringLiteral("source.png")), Encoded(source, "PNG"));
    Load(Path(QStringLiteral("source.png")));
    form.Button13->click();
    for (const char* kind : {"png", "jpg"}) {
        SCOPED_TRACE(kind);
        const QString window = Path(QStringLiteral("window.") + QLatin1String(kind));
        const QString cli = Path(QStringLiteral("cli.") + QLatin1String(kind));
        dialogs.FileNames = {window};
        form.Button2->click();
        QProcess run;
        run.start(QStringLiteral(BMPLAB_CLI), {QStringLiteral("negative"), Path(QStringLiteral("source.png")), cli});
        ASSERT_TRUE(run.waitForFinished(60000));
        ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        EXPECT_EQ(ReadFile(window), ReadFile(cli));
    }
    EXPECT_EQ(PngPixelsPerMetre(ReadFile(Path(QStringLiteral("window.png")))), 3780);
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

// The same on a screen of twice the scale and on screens of 100 and 120
// dots per inch, each in a test program of its own started for it.
TEST(WindowScreens, SaveWritesTheCommandLinesBytesOnAnyScreen)
{
    QTemporaryDir folder;
    const struct {
        const char* Screen;
        int LogicalDpi;
        const char* ScaleFactor;
    } screens[] = {{"scale 2", 96, "2"}, {"100 dpi", 100, nullptr}, {"120 dpi", 120, nullptr}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.Screen);
        const QString config = folder.filePath(QStringLiteral("screen-%1.json").arg(screen.LogicalDpi));
        WriteFile(config, QStringLiteral(R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": 1280, "height": 1024,
                                                      "logicalDpi": %1, "logicalBaseDpi": 96, "dpr": 1}]})")
                              .arg(screen.LogicalDpi)
                              .toUtf8());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        if (screen.ScaleFactor)
            environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QLatin1String(screen.ScaleFactor));
        else  // the screen's own resolution, not scaled back to 96
            environment.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=WindowTest.SaveWritesTheCommandLinesBytes")});
        ASSERT_TRUE(run.waitForFinished(120000));
        const QString output = QString::fromUtf8(run.readAllStandardOutput());
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }
}
