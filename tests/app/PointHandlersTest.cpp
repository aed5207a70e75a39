/*
 * Drives the window's point operations through its buttons and sliders and compares result-pane
 * pixels with worked values: grayscale, negative, binarize, brightness and contrast. Each is
 * computed afresh from the source pane. Load puts a picture in the source pane. Earlier is placed
 * in a pane beforehand, so that a test can tell whether a step replaced it.
 */
#include "tests/app/WindowFixture.h"

#include "imaging/ContrastStretch.h"

namespace {

// The worked examples: (100, 150, 200), (127, 127, 127), (126, 126, 126),
// (255, 0, 0) in the first row, (200, 100, 0), (50, 150, 255), (0, 128, 255),
// white in the second.
const TBitmap Examples = BitmapOf({
    {qRgb(100, 150, 200), qRgb(127, 127, 127), qRgb(126, 126, 126), qRgb(255, 0, 0)},
    {qRgb(200, 100, 0), qRgb(50, 150, 255), qRgb(0, 128, 255), qRgb(255, 255, 255)},
});

// Pixels in row-major order, so the index is y * width + x; in Examples, index 5 is the pixel at
// (1, 1).
QList<QRgb> PixelsOf(const TBitmap& bitmap)
{
    QList<QRgb> pixels;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            pixels << PixelOf(bitmap, x, y);
    return pixels;
}

QRgb Gray(int v)
{
    return qRgb(v, v, v);
}

}  // namespace

// The sliders have no guard: with no picture the text box still shows the
// new number, and the result pane is left holding an empty picture.
TEST_F(WindowTest, SlidersRunWithoutAPicture)
{
    // Earlier in the pane first makes the emptied result the evidence that the slider ran.
    form.Image2->Picture()->Assign(Earlier);
    form.ScrollBar1->setValue(200);
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("200"));
    EXPECT_TRUE(Result().Empty());

    form.Image2->Picture()->Assign(Earlier);
    form.ScrollBar2->setValue(-40);
    EXPECT_EQ(form.Edit3->text(), QStringLiteral("-40"));
    EXPECT_TRUE(Result().Empty());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(WindowTest, GrayscaleAndNegativeOfTheWorkedExamples)
{
    Load(Examples);
    form.Button3->click();
    // Same order as Examples: (100, 150, 200) gives 140, and each gray pixel comes back one level
    // lower: 127 gives 126, 126 gives 125, white gives 254.
    EXPECT_EQ(PixelsOf(Result()), QList<QRgb>({Gray(140), Gray(126), Gray(125), Gray(76), Gray(118), Gray(132),
                                               Gray(104), Gray(254)}));
    form.Button13->click();
    // The negative is 255 minus each channel: (0, 128, 255) becomes (255, 127, 0).
    EXPECT_EQ(PixelOf(Result(), 2, 1), qRgb(255, 127, 0));
    // Every operation starts again from the source picture.
    form.Button13->click();
    EXPECT_EQ(PixelOf(Result(), 2, 1), qRgb(255, 127, 0));
    EXPECT_TRUE(SameBitmap(Source(), Examples));
}

TEST_F(WindowTest, BinarizeShowsItsThresholdAndComparesStrictly)
{
    Load(Examples);
    form.Button4->click();
    // The button sets the threshold to 125; gray 126 turns white and gray 125 black, so only
    // levels above the threshold become white.
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("125"));
    EXPECT_EQ(PixelsOf(Result()).mid(0, 4), QList<QRgb>({Gray(255), Gray(255), Gray(0), Gray(0)}));

    // At 253 only white's gray of 254 lies above it; at 0 every worked gray turns white, since
    // none of them is 0.
    form.ScrollBar1->setValue(253);
    EXPECT_EQ(form.Edit1->text(), QStringLiteral("253"));
    EXPECT_EQ(PixelsOf(Result()), QList<QRgb>({Gray(0), Gray(0), Gray(0), Gray(0), Gray(0), Gray(0), Gray(0),
                                               Gray(255)}));
    form.ScrollBar1->setValue(0);
    EXPECT_EQ(PixelsOf(Result()), QList<QRgb>(8, Gray(255)));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(WindowTest, BrightnessFromTheButtonLeavesEdit3Alone)
{
    Load(Examples);
    form.Button12->click();
    // The button brightens by 100 with each channel clipped at 255: (200, 100, 0) becomes (255,
    // 200, 100).
    EXPECT_EQ(PixelOf(Result(), 0, 1), qRgb(255, 200, 100));
    EXPECT_EQ(form.Edit3->text(), QString());

    form.ScrollBar2->setValue(-100);
    EXPECT_EQ(form.Edit3->text(), QStringLiteral("-100"));
    // Minus 100, clipped at 0: (50, 150, 255) becomes (0, 50, 155).
    EXPECT_EQ(PixelOf(Result(), 1, 1), qRgb(0, 50, 155));

    form.Edit3->setText(QStringLiteral("7"));
    form.Image2->Picture()->Assign(Earlier);
    // The button takes the scroll bar's -100, not the 7 typed in Edit3, and leaves that text as it
    // is.
    form.Button12->click();
    EXPECT_EQ(PixelOf(Result(), 1, 1), qRgb(0, 50, 155));
    EXPECT_EQ(form.Edit3->text(), QStringLiteral("7"));
}

TEST_F(WindowTest, ContrastButtonsStretchTheSourcePicture)
{
    Load(Examples);
    form.Button14->click();
    EXPECT_TRUE(SameBitmap(Result(), Processed(Examples, imaging::ColourContrast)));
    form.Button15->click();
    EXPECT_TRUE(SameBitmap(Result(), Processed(Examples, imaging::GrayContrast)));
    EXPECT_TRUE(SameBitmap(Source(), Examples));
}

// Palette and 32-bit bitmaps are held as 24 bits when loaded, so they are
// processed exactly like their 24-bit twin.
TEST_F(WindowTest, PaletteAnd32BitBitmapsAreProcessedLikeTheir24BitTwin)
{
    Load(Examples);
    form.Button3->click();
    const TBitmap twin = Result();

    SavePaletteBitmap(Examples, Path(QStringLiteral("palette.bmp")));
    WriteFile(Path(QStringLiteral("deep.bmp")), Bitmap32File(Examples));
    for (const char* name : {"palette.bmp", "deep.bmp"}) {
        // Earlier is put back each time, so a result left over from the previous file cannot pass
        // for the twin.
        form.Image2->Picture()->Assign(Earlier);
        Load(Path(QString::fromLatin1(name)));
        form.Button3->click();
        EXPECT_TRUE(SameBitmap(Result(), twin)) << name;
    }
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}
