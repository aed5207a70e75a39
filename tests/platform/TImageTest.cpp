#include "platform/TImage.h"

#include "pictures/PixelsInProgress.h"
#include "tests/platform/RecordingDialogs.h"
#include "tests/platform/TestFiles.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

// A window holding one pane at (10, 20), 4 x 3, that counts the presses that
// reach the window itself.
class Window : public QWidget {
public:
    Window() : pane(new TImage(this))
    {
        resize(40, 40);
        pane->setGeometry(10, 20, 4, 3);
    }
    TImage* pane;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

const QRgb Red = qRgb(255, 0, 0), Green = qRgb(0, 255, 0), Blue = qRgb(0, 0, 255);

}  // namespace

TEST(TImageTest, DrawsThePictureUnscaledFromItsTopLeftCornerAndClipped)
{
    Window window;
    window.pane->Picture()->Assign(BitmapOf({{Red, Green, Blue, Red, Green, Blue},
                                             {Blue, Red, Green, Blue, Red, Green}}));
    const QImage shown = window.pane->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(4, 3));
    EXPECT_EQ(shown.pixel(0, 0), Red);
    EXPECT_EQ(shown.pixel(3, 0), Red);
    EXPECT_EQ(shown.pixel(1, 1), Red);
    EXPECT_EQ(shown.pixel(2, 1), Green);
    EXPECT_NE(shown.pixel(0, 2), Blue);  // below the picture: the background
}

TEST(TImageTest, AutoSizeFollowsEveryNonEmptyPictureOnceSwitchedOn)
{
    Window window;
    EXPECT_FALSE(window.pane->AutoSize());
    window.pane->Picture()->Assign(BitmapOf({{Red, Green}}));
    EXPECT_EQ(window.pane->size(), QSize(4, 3));

    window.pane->SetAutoSize(true);
    EXPECT_EQ(window.pane->size(), QSize(2, 1));
    window.pane->Picture()->Assign(BitmapOf({{Red}, {Green}, {Blue}}));
    EXPECT_EQ(window.pane->size(), QSize(1, 3));
    window.pane->Picture()->Assign(TBitmap());
    EXPECT_EQ(window.pane->size(), QSize(1, 3));
    EXPECT_EQ(window.pane->pos(), QPoint(10, 20));
}

TEST(TImageTest, AutoSizeOfAnEmptyPaneIsNothing)
{
    Window window;
    window.pane->SetAutoSize(true);
    EXPECT_EQ(window.pane->size(), QSize(0, 0));
}

TEST(TImageTest, TakesEveryPressAndOffersItsPlace)
{
    Window window;
    window.show();
    QList<std::tuple<Qt::MouseButton, Qt::KeyboardModifiers, int, int>> offered;
    QObject::connect(window.pane, &TImage::MouseDown,
                     [&](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
                         offered.append({button, shift, x, y});
                     });
    QTest::mousePress(window.pane, Qt::RightButton, Qt::ShiftModifier, QPoint(3, 1));
    QTest::mousePress(window.pane, Qt::LeftButton, Qt::NoModifier, QPoint(0, 2));
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0], std::make_tuple(Qt::RightButton, Qt::KeyboardModifiers(Qt::ShiftModifier), 3, 1));
    EXPECT_EQ(offered[1], std::make_tuple(Qt::LeftButton, Qt::KeyboardModifiers(Qt::NoModifier), 0, 2));
    EXPECT_EQ(window.presses, 0);

    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(window.presses, 1);
}

// A pane a few pixels wide shows a corner of a large picture whose pixels are
// still being made: painting makes the corner's part, not a row of parts
// across the picture. With its transparent colour left out, the pane also
// needs the bottom-left pixel, and only the part that holds it.
TEST(TImageTest, PaintingAPictureStillBeingMadeMakesOnlyWhatItShows)
{
    std::mutex mutex;
    std::vector<PixelsInProgress::Part> made;
    const auto pixels = std::make_shared<PixelsInProgress>(3000, 700, [&](const PixelsInProgress::Part& part) {
        const std::lock_guard lock(mutex);
        made.push_back(part);
    });
    Window window;
    window.pane->Picture()->Assign(TBitmap(std::make_shared<PixelBuffer>(3000, 700), pixels));

    window.pane->grab();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].Left, 0);
    EXPECT_EQ(made[0].Top, 0);

    window.pane->SetTransparent(true);
    window.pane->grab();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1].Left, 0);
    EXPECT_EQ(made[1].Bottom, 700);
}

// A transparent colour that cannot be had (making its pixel fails) leaves
// the part unpainted, as a failure of its own pixels does: nothing escapes
// the paint to be reported from within it.
TEST(TImageTest, ATransparentColourThatFailsLeavesThePartUnpainted)
{
    RecordingDialogs dialogs;
    const auto pixels = std::make_shared<PixelsInProgress>(3000, 700, [](const PixelsInProgress::Part& part) {
        if (part.Bottom == 700)
            throw std::bad_alloc();
    });
    Window window;
    window.pane->Picture()->Assign(TBitmap(std::make_shared<PixelBuffer>(3000, 700), pixels));
    window.pane->SetTransparent(true);
    window.pane->grab();
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}
