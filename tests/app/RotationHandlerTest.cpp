/*
 * Checks the rotation button. The angle text in Edit2 is read as a whole number or reported. The
 * result pane switches AutoSize on and then follows each result's size. With no picture, nothing
 * is shown or said.
 */
#include "tests/app/WindowFixture.h"

namespace {

// A bitmap of one colour, built through a 32-bit RGB QImage.
TBitmap Plain(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return TBitmap::FromImage(image);
}

const TBitmap Corners = BitmapOf({{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                  {qRgb(9, 9, 9), qRgb(80, 80, 80), qRgb(200, 100, 50)}});

}  // namespace

TEST_F(WindowTest, RotationSwitchesAutoSizeOnForGood)
{
    Load(Corners);
    form.Button3->click();
    // Before any rotation, AutoSize is off and the pane keeps its fixed 321 by 241 size, though
    // the result is only 3 by 2.
    EXPECT_EQ(form.Image2->size(), QSize(321, 241));

    form.Edit2->setText(QStringLiteral("0"));
    form.Button7->click();
    EXPECT_TRUE(form.Image2->AutoSize());
    EXPECT_TRUE(SameBitmap(Result(), Corners));
    // Angle 0 gives the picture back unchanged; the pane now sits at x 320 with the picture's own
    // 3 by 2 size.
    EXPECT_EQ(form.Image2->geometry(), QRect(320, 0, 3, 2));

    Load(Plain(320, 240, qRgb(1, 2, 3)));
    form.Edit2->setText(QStringLiteral("90"));
    form.Button7->click();
    // A 320 by 240 picture turned 90 degrees gives a 241 by 321 result, one pixel more on each
    // side.
    EXPECT_EQ(form.Image2->geometry(), QRect(320, 0, 241, 321));
    form.Button13->click();  // a later result sizes the pane too
    EXPECT_EQ(form.Image2->geometry(), QRect(320, 0, 320, 240));
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

// The grown pane stays under the controls created after it.
TEST_F(WindowTest, GrownResultPaneLiesUnderTheControls)
{
    Load(Plain(400, 400, qRgb(0, 0, 0)));
    form.Button7->click();
    form.show();
    // The 400 by 400 rotated result reaches under Button2, which still takes the point; just below
    // the button, the pane is hit.
    EXPECT_EQ(form.childAt(470, 300), form.Button2);
    EXPECT_EQ(form.childAt(470, 340), form.Image2);
}

TEST_F(WindowTest, AngleTextIsReadLikeAWholeNumber)
{
    Load(Corners);
    form.Edit2->setText(QStringLiteral("45"));
    form.Button7->click();
    const TBitmap at45 = Result();
    form.Image2->Picture()->Assign(Earlier);
    // Leading blanks and a $-prefixed hexadecimal form are accepted; this text must rotate exactly
    // as 45 does.
    form.Edit2->setText(QStringLiteral("  $2D"));
    form.Button7->click();
    EXPECT_TRUE(SameBitmap(Result(), at45));
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

// A text that is no whole number is reported; the result pane keeps its
// picture, though AutoSize is already on and has sized it.
TEST_F(WindowTest, BadAngleTextLeavesTheResult)
{
    Load(Corners);
    form.Image2->Picture()->Assign(Earlier);
    // Digits split by a blank, no text, a trailing blank, a decimal point and a minus before $ are
    // each refused, with the text quoted in the message.
    for (const char* text : {"4 5", "", "45 ", "1.5", "-$2D"}) {
        dialogs.Errors.clear();
        form.Edit2->setText(QString::fromLatin1(text));
        form.Button7->click();
        EXPECT_EQ(dialogs.Errors, QStringList(QStringLiteral("'%1' is not a valid integer value.").arg(QString::fromLatin1(text))));
        EXPECT_TRUE(SameBitmap(Result(), Earlier)) << text;
    }
    EXPECT_TRUE(form.Image2->AutoSize());
    // AutoSize has sized the pane to the 1 by 1 picture it kept.
    EXPECT_EQ(form.Image2->size(), QSize(1, 1));
}

TEST_F(WindowTest, RotationWithNoPictureShowsNothingAndSaysNothing)
{
    form.Image2->Picture()->Assign(Earlier);
    form.Button7->click();
    EXPECT_TRUE(Result().Empty());
    EXPECT_EQ(form.Image2->size(), QSize(1, 1));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}
