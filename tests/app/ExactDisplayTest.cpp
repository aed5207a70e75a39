// The viewer draws exactly at any screen scale: at "100 %" one picture pixel
// per device pixel, enlarged by whole factors squares of whole device pixels,
// reduced an average of the area each device pixel covers. The suite runs
// these at several scale factors (tests/app/CMakeLists.txt).
#include "tests/app/OpenViewer.h"
#include "tests/app/TestPictures.h"
#include "tests/app/WindowFixture.h"

#include <QTest>

#include <cmath>

namespace {

using ExactDisplayTest = WindowTest;

PictureCanvas* OpenCanvas(TImage* pane)
{
    ViewerWindow* viewer = OpenViewer(pane);
    return viewer ? viewer->Canvas : nullptr;
}

// Every device pixel of the canvas that lies on the picture shows the
// picture pixel it covers at a whole scale.
void ExpectWholePixels(PictureCanvas& canvas, const TBitmap& picture, int scale)
{
    const QImage shown = canvas.grab().toImage();
    const double left = canvas.Origin().x() * scale, top = canvas.Origin().y() * scale;
    ASSERT_EQ(left, std::round(left));
    ASSERT_EQ(top, std::round(top));
    int compared = 0;
    for (int dy = 0; dy < shown.height(); ++dy) {
        for (int dx = 0; dx < shown.width(); ++dx) {
            const double px = std::floor((left + dx) / scale), py = std::floor((top + dy) / scale);
            if (px < 0 || py < 0 || px >= picture.Width() || py >= picture.Height())
                continue;
            ASSERT_EQ(shown.pixel(dx, dy) | 0xff000000, PixelOf(picture, int(px), int(py)))
                << "device pixel " << dx << ", " << dy << " at scale " << scale;
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
}

}  // namespace

TEST_F(ExactDisplayTest, ActualSizeIsOnePicturePixelPerDevicePixel)
{
    form.show();
    Load(Pattern(90, 70));
    PictureCanvas* canvas = OpenCanvas(form.Image1);
    ASSERT_NE(canvas, nullptr);
    QTest::keyClick(canvas, Qt::Key_1);
    EXPECT_EQ(canvas->Scale(), 1);
    const QImage shown = canvas->grab().toImage();
    EXPECT_EQ(shown.width(), std::lround(canvas->width() * canvas->devicePixelRatioF()));
    ExpectWholePixels(*canvas, Source(), 1);
}

TEST_F(ExactDisplayTest, WholeEnlargementsDrawSharpSquares)
{
    form.show();
    Load(Pattern(90, 70));
    PictureCanvas* canvas = OpenCanvas(form.Image1);
    ASSERT_NE(canvas, nullptr);
    for (int scale : {2, 3, 5}) {
        canvas->ZoomTo(scale, QPointF(canvas->width() / 3.0, canvas->height() / 3.0));
        ExpectWholePixels(*canvas, Source(), scale);
    }
}

// Single-pixel black and white, reduced: gray everywhere, never a pattern.
TEST_F(ExactDisplayTest, AReducedCheckerboardIsGray)
{
    form.show();
    Load(Checkerboard(1500, 1100));
    PictureCanvas* canvas = OpenCanvas(form.Image1);
    ASSERT_NE(canvas, nullptr);
    for (double scale : {canvas->Scale(), 0.7, 0.31, 0.1}) {
        canvas->ZoomTo(scale, QPointF(canvas->width() / 2.0, canvas->height() / 2.0));
        canvas->WaitUntilReduced();
        const QImage shown = canvas->grab().toImage();
        const double ratio = canvas->devicePixelRatioF();
        // The picture's area on the device, less a border where it meets the
        // background.
        const double left = -canvas->Origin().x() * canvas->Scale(), top = -canvas->Origin().y() * canvas->Scale();
        const int x0 = std::max(0, int(std::ceil(left)) + 2), y0 = std::max(0, int(std::ceil(top)) + 2);
        const int x1 = std::min<int>(shown.width(), int(left + 1500 * canvas->Scale()) - 2);
        const int y1 = std::min<int>(shown.height(), int(top + 1100 * canvas->Scale()) - 2);
        ASSERT_LT(x0, x1) << scale << " at ratio " << ratio;
        for (int y = y0; y < y1; y += 3)
            for (int x = x0; x < x1; x += 3) {
                const QRgb p = shown.pixel(x, y);
                ASSERT_NEAR(qGray(p), 128, 4) << x << ", " << y << " at scale " << scale;
            }
    }
}
