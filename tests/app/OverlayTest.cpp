/*
 * Tests the transparency overlay. A press on the source pane picks that pixel's colour, and the
 * result pane then shows the window's face colour wherever the result has that colour. Presses on
 * controls keep transparency on; a press on the form's free area switches it off. Every test uses
 * a 4 x 2 picture. The fixture shows the form and reads the pane back by grabbing the form from x
 * 320, so the shown colours, not the stored result, are compared.
 */
#include "tests/app/WindowFixture.h"

#include <QTest>

#include <cmath>
#include <utility>

namespace {

const QRgb Red = qRgb(255, 0, 0), Green = qRgb(0, 255, 0), Blue = qRgb(0, 0, 255);

// Two rows: red, green, blue, red; blue, blue, green, green.
const TBitmap Colours = BitmapOf({{Red, Green, Blue, Red}, {Blue, Blue, Green, Green}});

class OverlayTest : public WindowTest {
protected:
    // The form is shown so grab renders what is actually painted.
    OverlayTest() { form.show(); }

    // What the result pane shows of the picture's 4 x 2 pixels, row by row:
    // the colour of every device pixel whose middle lies on the pixel, 0
    // when they differ.
    QList<QRgb> Shown()
    {
        // The grab covers 4 x 2 logical pixels, but the image holds device pixels, so each logical
        // pixel may span several of them.
        const QImage shown = form.grab(QRect(320, 0, 4, 2)).toImage();
        const double ratio = shown.devicePixelRatio();
        // Maps a logical pixel to the device pixels whose middles fall inside it. With ratio 1.5
        // and from 1 this gives ceil(1.0) = 1 to ceil(2.5) = 3, device pixels 1 and 2. With ratio
        // 1 it gives exactly from to from + 1.
        const auto devicePixels = [ratio](int from) {
            return std::pair(int(std::ceil(from * ratio - 0.5)), int(std::ceil((from + 1) * ratio - 0.5)));
        };
        QList<QRgb> pixels;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                const auto [top, bottom] = devicePixels(y);
                const auto [left, right] = devicePixels(x);
                QRgb colour = shown.pixel(left, top);
                // Any device pixel that differs from the first turns the result to 0, so a blended
                // edge cannot pass as a colour.
                for (int dy = top; dy < bottom; ++dy)
                    for (int dx = left; dx < right; ++dx)
                        colour = shown.pixel(dx, dy) == colour ? colour : 0;
                pixels << colour;
            }
        return pixels;
    }

    // The face colour is what shows where a colour is left out.
    QRgb Face() const { return form.palette().color(QPalette::Window).rgb(); }
};

}  // namespace

TEST_F(OverlayTest, TransparentButtonLoadsColorBmpAndAsksForAPress)
{
    Colours.SaveToFile(QStringLiteral("color.bmp"));
    form.Image2->Picture()->Assign(Colours);
    form.Button11->click();
    EXPECT_TRUE(SameBitmap(Source(), Colours));
    EXPECT_EQ(dialogs.Messages, QStringList(QString::fromUtf8("請在圖片上點一下~~")));
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

TEST_F(OverlayTest, MissingColorBmpIsReportedAndNoPressIsAskedFor)
{
    Load(Colours);
    form.Button11->click();
    EXPECT_EQ(dialogs.Errors, QStringList(QStringLiteral("Cannot open file color.bmp.")));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_TRUE(SameBitmap(Source(), Colours));
}

TEST_F(OverlayTest, APressLeavesOutExactlyThePressedColour)
{
    Load(Colours);
    // Pixel (1, 0) is green; a right press with Ctrl still picks it. The stored result stays
    // unchanged, and only its display leaves green out.
    QTest::mousePress(form.Image1, Qt::RightButton, Qt::ControlModifier, QPoint(1, 0));
    EXPECT_TRUE(form.Image2->Transparent());
    EXPECT_TRUE(SameBitmap(Result(), Colours));
    const QRgb face = Face();
    EXPECT_EQ(Shown(), QList<QRgb>({Red, face, Blue, Red, Blue, Blue, face, face}));

    // Blue replaces green, so only one colour is left out at a time.
    QTest::mousePress(form.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(0, 1));
    EXPECT_EQ(Shown(), QList<QRgb>({Red, Green, face, Red, face, face, Green, Green}));
}

TEST_F(OverlayTest, APressBesideASmallPictureLeavesOutNoColour)
{
    Load(Colours);
    // The point lies outside the 4 x 2 picture, so transparency turns on but no colour is left
    // out.
    QTest::mousePress(form.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_TRUE(form.Image2->Transparent());
    EXPECT_EQ(Shown(), QList<QRgb>({Red, Green, Blue, Red, Blue, Blue, Green, Green}));
}

TEST_F(OverlayTest, OnlyAPressOnTheFreeAreaSwitchesTransparencyOff)
{
    Load(Colours);
    QTest::mousePress(form.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
    for (QWidget* control : {static_cast<QWidget*>(form.Image2), static_cast<QWidget*>(form.Label1),
                             static_cast<QWidget*>(form.Edit2), static_cast<QWidget*>(form.Button5)}) {
        QTest::mousePress(control, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        EXPECT_TRUE(form.Image2->Transparent()) << control->metaObject()->className();
    }
    // A right press at this point of the form is taken as one on its free area.
    QTest::mousePress(&form, Qt::RightButton, Qt::NoModifier, QPoint(600, 340));
    EXPECT_FALSE(form.Image2->Transparent());
    EXPECT_EQ(Shown(), QList<QRgb>({Red, Green, Blue, Red, Blue, Blue, Green, Green}));
}

// While transparency is on, every result leaves out the colour of its own
// bottom-left pixel; Save still writes every pixel as it is.
TEST_F(OverlayTest, LaterResultsLeaveOutTheirBottomLeftColour)
{
    Load(Colours);
    QTest::mousePress(form.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(1, 0));
    // Green was picked, but the new result leaves out yellow, its bottom-left pixel, rather than
    // green or its negative.
    form.Button13->click();  // negative: cyan, magenta, yellow, cyan; yellow, yellow, magenta, magenta
    const QRgb cyan = qRgb(0, 255, 255), magenta = qRgb(255, 0, 255), face = Face();
    EXPECT_EQ(Shown(), QList<QRgb>({cyan, magenta, face, cyan, face, face, magenta, magenta}));

    dialogs.FileNames = {Path(QStringLiteral("saved.bmp"))};
    form.Button2->click();
    TBitmap saved;
    saved.LoadFromFile(Path(QStringLiteral("saved.bmp")));
    EXPECT_TRUE(SameBitmap(saved, Result()));
}

TEST_F(OverlayTest, APressWithNoPictureLeavesTheResultEmpty)
{
    // With no picture loaded, the press still turns transparency on and empties the result, which
    // held Colours.
    form.Image2->Picture()->Assign(Colours);
    QTest::mousePress(form.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(Result().Empty());
    EXPECT_TRUE(form.Image2->Transparent());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}
