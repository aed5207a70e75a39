/*
 * Checks that the filter buttons give the same pixels as the imaging filters applied to the same
 * picture. Mean, median and edge work on the loaded source pane. Dilation and erosion first
 * replace the source with "test.bmp" from the working folder, and later operations then use that
 * picture. If that file is missing or is not a bitmap, an error is reported and both panes keep
 * their pictures.
 */
#include "tests/app/WindowFixture.h"

#include "imaging/Filters3x3.h"

namespace {

// Blue bytes 0, 90, 255 and so on: the filters read the blue byte alone.
const TBitmap Source3x3 = BitmapOf({{qRgb(9, 9, 0), qRgb(0, 0, 90), qRgb(50, 0, 255)},
                                    {qRgb(0, 0, 255), qRgb(0, 7, 255), qRgb(0, 0, 0)},
                                    {qRgb(0, 0, 30), qRgb(0, 0, 255), qRgb(1, 1, 1)}});

// One white pixel in the centre of black, so the effect of each morphology filter can be seen on
// the pixels around it.
const TBitmap TestBmp = BitmapOf({{qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0)},
                               {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0)},
                               {qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0)}});

}  // namespace

// After every button the source is checked again, which shows that these filters write only to the
// result pane.
TEST_F(WindowTest, MeanMedianAndEdgeFilterTheSourcePicture)
{
    Load(Source3x3);
    const struct {
        QPushButton* Button;
        void (*Filter)(const imaging::PixelRows&);
    } cases[] = {
        {form.Button5, imaging::MeanFilter},
        {form.Button8, imaging::MedianFilter},
        {form.Button6, imaging::EdgeFilter},
    };
    for (const auto& c : cases) {
        c.Button->click();
        EXPECT_TRUE(SameBitmap(Result(), Processed(Source3x3, c.Filter))) << c.Button->text().toStdString();
        EXPECT_TRUE(SameBitmap(Source(), Source3x3));
    }
}

// Dilation and erosion take "test.bmp" from the current folder, whatever the
// source pane held, and show it there unfiltered.
TEST_F(WindowTest, DilationAndErosionFilterTestBmp)
{
    // A relative name is used, so the file lands in the working folder, where the buttons read it.
    TestBmp.SaveToFile(QStringLiteral("test.bmp"));
    const struct {
        QPushButton* Button;
        void (*Filter)(const imaging::PixelRows&);
    } cases[] = {
        {form.Button9, imaging::DilationFilter},
        {form.Button10, imaging::ErosionFilter},
    };
    for (const auto& c : cases) {
        // The other picture is reloaded before each button, so a matching source proves that this
        // click loaded test.bmp.
        Load(Source3x3);
        c.Button->click();
        EXPECT_TRUE(SameBitmap(Source(), TestBmp)) << c.Button->text().toStdString();
        EXPECT_TRUE(SameBitmap(Result(), Processed(TestBmp, c.Filter))) << c.Button->text().toStdString();
    }
    // A lone white pixel turns black while its eight neighbours turn white.
    form.Button9->click();
    EXPECT_EQ(PixelOf(Result(), 1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(PixelOf(Result(), 0, 2), qRgb(255, 255, 255));

    form.Button5->click();  // later operations take the test picture as their source
    EXPECT_TRUE(SameBitmap(Result(), Processed(TestBmp, imaging::MeanFilter)));
    EXPECT_TRUE(dialogs.Errors.isEmpty());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(WindowTest, UnreadableTestBmpLeavesBothPanes)
{
    Load(Source3x3);
    // Button3 fills the result pane, giving the failure cases a result to keep unchanged.
    form.Button3->click();
    const TBitmap result = Result();
    for (QPushButton* button : {form.Button9, form.Button10}) {
        QFile::remove(QStringLiteral("test.bmp"));
        // The error list is cleared before each click, so it holds only that click's message.
        dialogs.Errors.clear();
        button->click();
        EXPECT_EQ(dialogs.Errors, QStringList(QStringLiteral("Cannot open file test.bmp.")));

        WriteFile(QStringLiteral("test.bmp"), "no picture");
        dialogs.Errors.clear();
        button->click();
        EXPECT_EQ(dialogs.Errors, QStringList(QStringLiteral("Bitmap image is not valid.")));

        // Neither a missing file nor an unreadable one changes either pane.
        EXPECT_TRUE(SameBitmap(Source(), Source3x3));
        EXPECT_TRUE(SameBitmap(Result(), result));
    }
}
