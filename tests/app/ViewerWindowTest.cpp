// The viewer a double click on a pane opens: the pane's picture whole, at
// any scale, following the pane.
#include "app/ViewerWindow.h"
#include "app/PixelReadout.h"
#include "tests/app/OpenViewer.h"
#include "tests/app/TestPictures.h"
#include "tests/app/ViewPoints.h"
#include "tests/app/WindowFixture.h"

#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace {

QList<ViewerWindow*> ViewersOf(const TImage* pane)
{
    return pane->findChildren<ViewerWindow*>();
}

// What the view shows at the middle of pixel (x, y), once the reduced
// copies it draws are made.
QRgb ShownAt(PictureCanvas& view, int x, int y)
{
    view.WaitUntilReduced();
    return view.grab().toImage().pixel(DevicePointOf(view, x, y)) | 0xff000000;
}

// The scale at which a picture of width x height fills the view, in device
// pixels per picture pixel.
double FitScale(const PictureCanvas& view, int width, int height)
{
    return std::min(view.width() / double(width), view.height() / double(height)) * view.devicePixelRatioF();
}

void CloseForGood(ViewerWindow* viewer)
{
    viewer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

TEST_F(WindowTest, ViewerOfTheSourceShowsItsPictureFitted)
{
    form.show();
    Load(Pattern(40, 30));
    ViewerWindow* viewer = OpenViewer(form.Image1);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->isWindow());
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Source: source.bmp - App_tests"));

    // Fitted at first: the whole picture, as large as the view allows.
    const PictureCanvas& view = *viewer->Canvas;
    EXPECT_TRUE(view.Fitted());
    EXPECT_DOUBLE_EQ(view.Scale(), FitScale(view, 40, 30));
    for (const QPoint& p : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 29), QPoint(39, 29), QPoint(17, 11)})
        EXPECT_EQ(ShownAt(*viewer->Canvas, p.x(), p.y()), PixelOf(Source(), p.x(), p.y())) << p.x() << ", " << p.y();
}

// Ctrl+1 opens a viewer of the source, Ctrl+2 and a double click on the
// result pane one of the result. A double click on the source pane is just
// the overlay's two presses: the result becomes its transparent copy, and no
// viewer opens.
TEST_F(WindowTest, ViewersOpenByKeysAndByADoubleClickOnTheResultOnly)
{
    ActivateWindow(form);
    Load(Pattern(40, 30));
    form.Button13->click();
    QCoreApplication::processEvents();

    QTest::mouseDClick(form.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_TRUE(ViewersOf(form.Image1).isEmpty());
    EXPECT_TRUE(ViewersOf(form.Image2).isEmpty());
    EXPECT_TRUE(form.Image2->Transparent());
    EXPECT_TRUE(SameBitmap(Result(), Source()));

    QTest::keyClick(&form, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(ViewersOf(form.Image1).size(), 1);
    QTest::keyClick(&form, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(ViewersOf(form.Image2).size(), 1);
    QTest::mouseDClick(form.Image2, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(ViewersOf(form.Image2).size(), 2);
    EXPECT_EQ(ViewersOf(form.Image1).size(), 1);
}

TEST_F(WindowTest, ViewerFollowsItsPaneAsASliderMoves)
{
    form.show();
    Load(Pattern(64, 48));
    ViewerWindow* viewer = OpenViewer(form.Image2);  // empty so far
    ASSERT_NE(viewer, nullptr);
    PictureCanvas& view = *viewer->Canvas;

    for (int threshold : {100, 30, 200}) {
        form.ScrollBar1->setValue(threshold);
        for (const QPoint& p : {QPoint(0, 0), QPoint(63, 47), QPoint(20, 33), QPoint(41, 5)})
            EXPECT_EQ(ShownAt(view, p.x(), p.y()), PixelOf(Result(), p.x(), p.y())) << threshold;
        EXPECT_DOUBLE_EQ(view.Scale(), FitScale(view, 64, 48));
    }

    // The status line follows too: the pixel under the mouse as it is now.
    PointAt(view, ViewPointOf(view, 41, 5));
    EXPECT_EQ(viewer->PixelStatus->text(), PixelReadout(Result(), 41, 5));
    form.ScrollBar2->setValue(-50);
    EXPECT_EQ(viewer->PixelStatus->text(), PixelReadout(Result(), 41, 5));
    EXPECT_EQ(ShownAt(view, 41, 5), PixelOf(Result(), 41, 5));

    // A larger result changes the fit.
    form.Button7->click();
    EXPECT_DOUBLE_EQ(view.Scale(), FitScale(view, Result().Width(), Result().Height()));
}

TEST_F(WindowTest, ViewerZoomsShowsActualSizeAndPans)
{
    form.show();
    Load(Pattern(2000, 1500));
    ViewerWindow* viewer = OpenViewer(form.Image1);
    ASSERT_NE(viewer, nullptr);
    PictureCanvas& view = *viewer->Canvas;
    const double fit = FitScale(view, 2000, 1500);
    EXPECT_DOUBLE_EQ(view.Scale(), fit);
    EXPECT_EQ(viewer->ScaleStatus->text(), QStringLiteral("%1 %").arg(std::round(fit * 1000) / 10));

    QTest::keyClick(&view, Qt::Key_1);
    EXPECT_DOUBLE_EQ(view.Scale(), 1);
    EXPECT_FALSE(view.Fitted());
    EXPECT_EQ(viewer->ScaleStatus->text(), QStringLiteral("100 %"));
    EXPECT_EQ(ShownAt(view, 1000, 750), PixelOf(Source(), 1000, 750));

    QTest::keyClick(&view, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(view.Scale(), PictureCanvas::ZoomStep);
    QTest::keyClick(&view, Qt::Key_Minus);
    QTest::keyClick(&view, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(view.Scale(), 1 / PictureCanvas::ZoomStep);
    QTest::keyClick(&view, Qt::Key_1);

    // The wheel zooms about the point under the mouse: the pixel there stays.
    const QPoint mouse(100, 80);
    const std::optional<QPoint> before = view.PixelAt(mouse);
    QWheelEvent wheel(mouse, view.mapToGlobal(mouse), {}, {0, 240}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);
    EXPECT_DOUBLE_EQ(view.Scale(), PictureCanvas::ZoomStep * PictureCanvas::ZoomStep);
    EXPECT_EQ(view.PixelAt(mouse), before);

    // Dragging moves the picture with the mouse, a point of the view being
    // devicePixelRatio picture pixels at "100 %", to the nearest whole
    // device pixel (at a fractional screen scale a point is no whole number
    // of them); the picture never leaves the view.
    QTest::keyClick(&view, Qt::Key_1);
    const double ratio = view.devicePixelRatioF();
    const QPointF origin = view.Origin();
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    QTest::mouseMove(&view, QPoint(150, 170));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(150, 170));
    const QPointF dragged = origin + QPointF(50, 30) * ratio;
    EXPECT_EQ(view.Origin(), QPointF(std::round(dragged.x()), std::round(dragged.y())));
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_GT(view.Origin().x(), origin.x() + 50 * ratio);
    for (int i = 0; i < 100; ++i)
        QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.Origin().y(), std::round(1500 - view.height() * ratio));
    for (int i = 0; i < 100; ++i)
        QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_EQ(view.Origin().x(), 0);
    EXPECT_EQ(ShownAt(view, 0, 1499), PixelOf(Source(), 0, 1499));

    QTest::keyClick(&view, Qt::Key_F);
    EXPECT_TRUE(view.Fitted());
    EXPECT_DOUBLE_EQ(view.Scale(), fit);
}

TEST_F(WindowTest, SeveralViewersAreIndependent)
{
    form.show();
    Load(Pattern(50, 40));
    form.Button13->click();
    ViewerWindow* first = OpenViewer(form.Image2);
    ViewerWindow* second = OpenViewer(form.Image2);
    ViewerWindow* source = OpenViewer(form.Image1);
    ASSERT_EQ(ViewersOf(form.Image2).size(), 2);
    ASSERT_EQ(ViewersOf(form.Image1).size(), 1);

    QTest::keyClick(first->Canvas, Qt::Key_1);
    EXPECT_TRUE(second->Canvas->Fitted());

    CloseForGood(first);
    EXPECT_EQ(ViewersOf(form.Image2), QList<ViewerWindow*>{second});
    form.ScrollBar1->setValue(90);
    EXPECT_EQ(ShownAt(*second->Canvas, 10, 10), PixelOf(Result(), 10, 10));
    EXPECT_TRUE(source->isVisible());

    QTest::keyClick(second->Canvas, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ViewersOf(form.Image2).isEmpty());
    EXPECT_EQ(ViewersOf(form.Image1), QList<ViewerWindow*>{source});
}
