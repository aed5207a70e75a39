/*
 * Tests the window's Load and Save through a fixture that fakes its dialogs: names queued in
 * dialogs.FileNames stand for the user's choice, and the fixture records errors, messages, replace
 * questions, titles and the filters each dialog offered. A test usually loads a picture, presses
 * Button13 for a result, then presses Button1 (load) or Button2 (save). It then checks the source
 * and result panes, the files on disk and what was reported. The last test sends every other way
 * of loading through the same cases as Button1.
 */
#include "tests/app/WindowFixture.h"

#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <functional>

namespace {

// First is one row of two pixels and Second two rows of one, so a load of Second changes the
// source's shape as well as its colours.
const TBitmap First = BitmapOf({{qRgb(10, 20, 30), qRgb(40, 50, 60)}});
const TBitmap Second = BitmapOf({{qRgb(200, 0, 0)}, {qRgb(0, 200, 0)}});
const TBitmap Picture = BitmapOf({{qRgb(10, 20, 30), qRgb(200, 100, 50)}, {qRgb(0, 0, 0), qRgb(255, 255, 255)}});

}  // namespace

TEST_F(WindowTest, LoadReplacesTheSourcePictureAndLeavesTheResult)
{
    Load(First);
    // A result is made first so the test can show that a later load leaves it alone.
    form.Button13->click();
    const TBitmap result = Result();

    Second.SaveToFile(Path(QStringLiteral("second.bmp")));
    Load(Path(QStringLiteral("second.bmp")));
    EXPECT_TRUE(SameBitmap(Source(), Second));
    EXPECT_TRUE(SameBitmap(Result(), result));
    // The filter is description and pattern pairs joined by vertical bars.
    EXPECT_EQ(dialogs.OpenFilters.last(), QStringLiteral("Bitmaps (*.bmp)|*.bmp"));

    // With no name queued the fake dialog returns no choice, which the window takes as a cancel.
    dialogs.FileNames.clear();
    form.Button1->click();  // cancelled
    EXPECT_TRUE(SameBitmap(Source(), Second));
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

// Each case fails at a different step: an unknown extension, a file that does not exist, a folder
// that has a picture's name, and a .bmp whose bytes are not a bitmap.
TEST_F(WindowTest, FailedLoadIsReportedAndKeepsTheSourcePicture)
{
    Load(First);
    // A folder named folder.bmp passes the extension check but cannot be opened as a file.
    QDir(folder.path()).mkdir(QStringLiteral("folder.bmp"));
    WriteFile(Path(QStringLiteral("words.bmp")), "not a picture at all");
    const struct {
        QString FileName;
        QString Report;
    } cases[] = {
        {Path(QStringLiteral("notes.txt")), QStringLiteral("Unknown picture file extension (.txt)")},
        {Path(QStringLiteral("missing.bmp")), QStringLiteral("Cannot open file %1.").arg(Path(QStringLiteral("missing.bmp")))},
        {Path(QStringLiteral("folder.bmp")), QStringLiteral("Cannot open file %1.").arg(Path(QStringLiteral("folder.bmp")))},
        {Path(QStringLiteral("words.bmp")), QStringLiteral("Bitmap image is not valid.")},
    };
    for (const auto& c : cases) {
        // Errors are cleared for each case so every case must report exactly one error.
        dialogs.Errors.clear();
        Load(c.FileName);
        EXPECT_EQ(dialogs.Errors, QStringList(c.Report));
        EXPECT_TRUE(SameBitmap(Source(), First)) << c.FileName.toStdString();
    }
    // The error dialogs are titled with the test program's name.
    EXPECT_EQ(dialogs.Titles.last(), QStringLiteral("App_tests"));
}

// A JPEG is decoded into a bitmap when it is loaded, so it can be processed
// and taking it as the source never empties the pane.
TEST_F(WindowTest, JpegPictureIsProcessed)
{
    // A uniform 6 x 5 grey JPEG; the result must keep those dimensions.
    QImage photo(6, 5, QImage::Format_RGB32);
    photo.fill(qRgb(90, 90, 90));
    photo.save(Path(QStringLiteral("photo.jpeg")), "JPEG");
    Load(Path(QStringLiteral("photo.jpeg")));
    form.Button13->click();
    EXPECT_EQ(Result().Width(), 6);
    EXPECT_EQ(Result().Height(), 5);
    EXPECT_FALSE(Source().Empty());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(WindowTest, SaveWithNothingToSaveSaysSoAndOpensNoDialog)
{
    // A name is queued so that a dialog that opened by mistake would have a file to write.
    dialogs.FileNames = {Path(QStringLiteral("out.bmp"))};
    form.Button2->click();
    EXPECT_EQ(dialogs.Messages, QStringList(QString::fromUtf8("沒有可以存檔的畫面喔!!")));
    EXPECT_TRUE(dialogs.SaveFilters.isEmpty());
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("out.bmp"))));
}

// The file holds the kind its name says: JPEG for .jpg and .jpeg, PNG for
// .png, a 24-bit BMP for any other name.
TEST_F(WindowTest, SaveWritesTheKindItsNameSays)
{
    Load(First);
    form.Button13->click();
    const struct {
        const char* Name;
        // Start is the signature the file must begin with; Exact is false for JPEG, which is
        // lossy, so only its size is compared.
        QByteArray Start;
        bool Exact;
    } cases[] = {
        {"out.bmp", "BM", true}, {"out", "BM", true}, {"out.gif", "BM", true},
        {"out.png", "\x89PNG", true}, {"out.jpg", "\xFF\xD8\xFF", false}, {"out.JPEG", "\xFF\xD8\xFF", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = Path(QString::fromLatin1(c.Name));
        dialogs.FileNames = {name};
        form.Button2->click();
        const QByteArray bytes = ReadFile(name);
        EXPECT_TRUE(bytes.startsWith(c.Start));
        // BMP output must be 24 bits per pixel, whatever the picture's own format.
        if (c.Start == "BM") {
            EXPECT_EQ(BitsPerPixel(bytes), 24);
        }
        // The kind is read from the bytes, not the name, so the check proves which format was
        // actually written.
        const PictureKind* kind = PictureKindOfContent(bytes);
        ASSERT_NE(kind, nullptr);
        const TBitmap saved(DecodePicture(bytes, *kind));
        EXPECT_EQ(saved.Width(), Result().Width());
        EXPECT_EQ(saved.Height(), Result().Height());
        if (c.Exact) {
            EXPECT_TRUE(SameBitmap(saved, Result()));
        }
    }
    // Only the first dialog's filter is checked; PNG is not offered, yet a .png name is still
    // honoured.
    EXPECT_EQ(dialogs.SaveFilters.first(),
              QStringLiteral("Bitmaps (*.bmp)|*.bmp|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg"));
    // Every name is new, so no save asks whether to replace.
    EXPECT_TRUE(dialogs.Questions.isEmpty());
}

TEST_F(WindowTest, SaveCancelledOrNotReplacingWritesNothing)
{
    Load(First);
    form.Button3->click();
    const QString existing = Path(QStringLiteral("kept.bmp"));
    WriteFile(existing, "old contents");

    // The first press is cancelled and asks nothing, so Questions then holds only the one declined
    // replace.
    dialogs.FileNames.clear();
    form.Button2->click();
    dialogs.FileNames = {existing};
    dialogs.ReplaceAnswer = false;
    form.Button2->click();
    EXPECT_EQ(dialogs.Questions, QStringList(existing));
    EXPECT_EQ(ReadFile(existing), QByteArray("old contents"));

    dialogs.FileNames = {existing};
    dialogs.ReplaceAnswer = true;
    form.Button2->click();
    EXPECT_TRUE(ReadFile(existing).startsWith("BM"));
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

TEST_F(WindowTest, SaveThatCannotCreateItsFileIsReportedAndChangesNothing)
{
    Load(First);
    form.Button3->click();
    const QString saved = Path(QStringLiteral("saved.bmp"));
    dialogs.FileNames = {saved};
    form.Button2->click();
    // The bytes of the first successful save, to show that the failed saves below do not touch it.
    const QByteArray before = ReadFile(saved);

    const QString nowhere = Path(QStringLiteral("no such folder/out.bmp"));
    // A fresh result, so the failed saves have something to write.
    form.Button13->click();
    // A path inside a missing folder and the temporary folder itself both fail at file creation.
    for (const QString& name : {nowhere, folder.path()}) {
        dialogs.Errors.clear();
        dialogs.FileNames = {name};
        form.Button2->click();
        EXPECT_EQ(dialogs.Errors, QStringList(QStringLiteral("Cannot create file %1.").arg(name)));
    }
    EXPECT_FALSE(QFile::exists(nowhere));
    EXPECT_EQ(ReadFile(saved), before);
    // The folder holds no files other than these two, so neither failed save left anything behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({QStringLiteral("saved.bmp"), QStringLiteral("source.bmp")}));
}

// Laod, Ctrl+O, a drop, a file named at start and a file name or URI pasted
// all load through the same path: the same picture, the same reports, the source kept on a failure.
TEST_F(WindowTest, EveryWayInLoadsAndReportsAsLaod)
{
    // The window is activated so the Ctrl+O and Ctrl+V key clicks reach it.
    ActivateWindow(form);
    Picture.SaveToFile(Path(QStringLiteral("picture.bmp")));
    WriteFile(Path(QStringLiteral("words.bmp")), "not a picture at all");
    const QString missing = Path(QStringLiteral("missing.bmp"));

    // Each way is a lambda taking the file name. The pasted name ends in a newline, and the pasted
    // URI is a file URL. The pasted file puts URLs on the clipboard as heap-allocated MIME data,
    // because QClipboard takes ownership of it.
    const struct {
        const char* Way;
        std::function<void(const QString&)> Load;
    } ways[] = {
        {"Laod", [&](const QString& name) { dialogs.FileNames = {name}; form.Button1->click(); }},
        {"Ctrl+O", [&](const QString& name) { dialogs.FileNames = {name}; QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier); }},
        {"drop", [&](const QString& name) { QMimeData data; data.setUrls({QUrl::fromLocalFile(name)}); EXPECT_TRUE(DropOnSource(&data)); }},
        {"at start", [&](const QString& name) { form.LoadGivenFile(name); }},
        {"pasted name", [&](const QString& name) { QGuiApplication::clipboard()->setText(name + "\n"); QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier); }},
        {"pasted URI", [&](const QString& name) { QGuiApplication::clipboard()->setText(QUrl::fromLocalFile(name).toString()); QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier); }},
        {"pasted file", [&](const QString& name) { auto* data = new QMimeData; data->setUrls({QUrl::fromLocalFile(name)}); QGuiApplication::clipboard()->setMimeData(data); QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier); }},
    };
    const struct {
        QString FileName;
        bool Loads;
        QString Report;
    } cases[] = {
        {Path(QStringLiteral("picture.bmp")), true, {}},
        {Path(QStringLiteral("notes.txt")), false, QStringLiteral("Unknown picture file extension (.txt)")},
        {missing, false, QStringLiteral("Cannot open file %1.").arg(missing)},
        {Path(QStringLiteral("words.bmp")), false, QStringLiteral("Bitmap image is not valid.")},
    };
    // Seven ways times four cases gives 28 loads, each traced by its way and file name.
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(way.Way);
            SCOPED_TRACE(c.FileName.toStdString());
            // The source is reset to Earlier each time so a failed load can be seen to keep it.
            form.Image1->Picture()->Assign(Earlier);
            dialogs.Errors.clear();
            way.Load(c.FileName);
            EXPECT_TRUE(SameBitmap(Source(), c.Loads ? Picture : Earlier));
            // A successful load must report nothing at all.
            EXPECT_EQ(dialogs.Errors, c.Report.isEmpty() ? QStringList() : QStringList(c.Report));
        }
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}
