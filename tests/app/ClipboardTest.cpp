// Pictures through the clipboard, in the process as the offscreen platform
// keeps it: Ctrl+C copies the result (or the source) as PNG and BMP with
// Save's bytes, Ctrl+V takes an image as the source.
#include "tests/app/TestPictures.h"
#include "tests/app/WindowFixture.h"
#include "tests/platform/SystemSeams.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

namespace {

// What Save writes of the result pane under name.
QByteArray Saved(RecordingDialogs& dialogs, TForm1& form, const QString& name)
{
    QFile::remove(name);
    dialogs.FileNames = {name};
    form.Button2->click();
    return ReadFile(name);
}

}  // namespace

TEST_F(WindowTest, CtrlCCopiesTheResultOrTheSourceWithSavesBytes)
{
    ActivateWindow(form);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("kept"));
    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(dialogs.Messages, QStringList("Both panes are empty: there is no picture to copy."));
    EXPECT_EQ(clipboard->text(), "kept");

    Load(Pattern(33, 21));
    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(SameBitmap(TBitmap::FromImage(clipboard->image()), Source()));

    form.ScrollBar2->setValue(-60);
    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = clipboard->mimeData();
    EXPECT_TRUE(SameBitmap(TBitmap::FromImage(clipboard->image()), Result()));
    EXPECT_EQ(data->data(QStringLiteral("image/png")), Saved(dialogs, form, Path(QStringLiteral("saved.png"))));
    EXPECT_EQ(data->data(QStringLiteral("image/bmp")), Saved(dialogs, form, Path(QStringLiteral("saved.bmp"))));
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

// A pasted image is the source, as a Laod of it would be; the result stays.
// A clipboard with neither an image nor a file name says so.
TEST_F(WindowTest, CtrlVPastesAnImageAsTheSource)
{
    ActivateWindow(form);
    Load(Pattern(10, 8));
    form.Button13->click();
    const TBitmap result = Result();
    const TBitmap pasted = Checkerboard(7, 5);
    QGuiApplication::clipboard()->setImage(pasted.Image());
    QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(SameBitmap(Source(), pasted));
    EXPECT_TRUE(Result().SharesPixelsWith(result));
    form.Button3->click();
    EXPECT_EQ(Result().Width(), 7);

    QGuiApplication::clipboard()->setText(QStringLiteral("two\nlines"));
    QTest::keyClick(&form, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialogs.Messages, QStringList("The clipboard holds no picture and no file name to paste."));
    EXPECT_TRUE(SameBitmap(Source(), pasted));
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

// A copy whose bytes cannot be written is reported, and the clipboard keeps
// what it held.
TEST_F(WindowTest, CopyThatCannotBeWrittenIsReported)
{
    ActivateWindow(form);
    Load(Pattern(33, 21));
    form.Button13->click();
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    {
        const ReplacedSystemCalls replaced;
        WriteFault::Install(100);
        QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
    }
    EXPECT_EQ(dialogs.Errors, QStringList("Out of system resources."));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}
