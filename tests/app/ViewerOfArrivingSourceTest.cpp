// A viewer open on the source while a large picture arrives draws the rows
// that have arrived, tells the pixels of those alone, and neither a paint, a
// key nor closing it waits for the rest; once the picture is whole it shows
// it all, and a file that fails midway leaves it on the earlier picture. The
// decoding is held at a row by a gate; a watchdog opens the gate should
// anything wait for it, so that such a wait fails instead of hanging.
#include "tests/app/ArrivingSourceFixture.h"

#include "app/PixelReadout.h"
#include "tests/app/OpenViewer.h"
#include "tests/app/TestPictures.h"
#include "tests/app/ViewPoints.h"

namespace {

class ViewerOfArrivingSourceTest : public ArrivingSourceTest {
protected:
    // A viewer of the source, on an earlier picture of another size.
    ViewerWindow* OpenOnEarlier()
    {
        Load(EarlierPicture);
        ViewerWindow* viewer = OpenViewer(form.Image1);
        EXPECT_NE(viewer, nullptr);
        return viewer;
    }

    // How many of picture's rows the canvas shows, from the top, at its own
    // size: each of its pixels in view is the picture's where drawn and the
    // background where not; any other colour fails.
    static int RowsDrawn(PictureCanvas& canvas, const TBitmap& picture)
    {
        const QImage shown = canvas.grab().toImage();
        const QRgb background = canvas.palette().color(QPalette::Dark).rgb();
        int drawn = 0;
        for (int y = 0; y < picture.Height(); ++y) {
            int same = 0, blank = 0, inView = 0;
            for (int x = 0; x < picture.Width(); ++x) {
                const QPoint at = DevicePointOf(canvas, x, y);
                if (!shown.rect().contains(at))
                    continue;
                ++inView;
                const QRgb colour = shown.pixel(at) | 0xff000000;
                same += colour == PixelOf(picture, x, y);
                blank += colour == background;
            }
            if (inView > 0 && same == inView && drawn == y)
                ++drawn;
            else if (blank != inView)
                ADD_FAILURE() << "row " << y << " is neither the picture's nor the background";
        }
        return drawn;
    }

    // Rows of the picture in view at the canvas's scale, from the top.
    static int RowsInView(PictureCanvas& canvas, const TBitmap& picture)
    {
        const int height = canvas.grab().height();
        int rows = 0;
        while (rows < picture.Height() && DevicePointOf(canvas, 0, rows).y() < height)
            ++rows;
        return rows;
    }

    // At its own size, from the top-left corner.
    static void ShowTopAtActualSize(PictureCanvas& canvas)
    {
        canvas.ShowActualSize();
        canvas.PanBy({1e6, 1e6});
    }

    const TBitmap EarlierPicture = Pattern(40, 30);
};

}  // namespace

TEST_F(ViewerOfArrivingSourceTest, DrawsTheRowsArrivedAndTellsTheirPixelsWithoutWaitingThenTheWholePicture)
{
    ViewerWindow* viewer = OpenOnEarlier();
    ASSERT_NE(viewer, nullptr);
    PictureCanvas& canvas = *viewer->Canvas;
    {
        ArrivalGate gate(64);
        const GateWatchdog watchdog(gate);
        Load(Large);
        WaitUntilHeld(gate);
        ShowTopAtActualSize(canvas);
        const int arrived = SourcePicture().RowsArrived();
        ASSERT_LT(arrived, RowsInView(canvas, Decoded));
        EXPECT_EQ(RowsDrawn(canvas, Decoded), arrived);

        PointAt(canvas, ViewPointOf(canvas, 7, arrived - 1));
        EXPECT_EQ(viewer->PixelStatus->text(), PixelReadout(Decoded, 7, arrived - 1));
        PointAt(canvas, ViewPointOf(canvas, 7, arrived));
        EXPECT_EQ(viewer->PixelStatus->text(), QString());

        // Reduced, nothing is made of it yet: the background stands in.
        canvas.ZoomTo(0.25, QPointF());
        canvas.grab();
        EXPECT_TRUE(canvas.ReducedCopy(Source(), 2).Empty());
        EXPECT_TRUE(gate.Holding());
        EXPECT_FALSE(watchdog.Fired());
    }
    WaitUntilRead();
    canvas.WaitUntilReduced();
    EXPECT_FALSE(canvas.ReducedCopy(Source(), 2).Empty());
    ShowTopAtActualSize(canvas);
    EXPECT_EQ(RowsDrawn(canvas, Decoded), RowsInView(canvas, Decoded));
    PointAt(canvas, ViewPointOf(canvas, 7, 300));
    EXPECT_EQ(viewer->PixelStatus->text(), PixelReadout(Decoded, 7, 300));
    EXPECT_TRUE(dialogs.Errors.isEmpty());
}

// The rows still to come are drawn as they arrive: once the gate lets more
// through, the canvas shows them without being asked.
TEST_F(ViewerOfArrivingSourceTest, DrawsRowsAgainAsTheyArrive)
{
    ViewerWindow* viewer = OpenOnEarlier();
    ASSERT_NE(viewer, nullptr);
    PictureCanvas& canvas = *viewer->Canvas;
    {
        ArrivalGate gate(16);
        const GateWatchdog watchdog(gate);
        Load(Large);
        WaitUntilHeld(gate);
        ShowTopAtActualSize(canvas);
        const int before = SourcePicture().RowsArrived();
        EXPECT_EQ(RowsDrawn(canvas, Decoded), before);
        gate.HoldAfter(96);
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate.Holding() && SourcePicture().RowsArrived() > before; }, Patience));
        QCoreApplication::processEvents();
        EXPECT_EQ(RowsDrawn(canvas, Decoded), SourcePicture().RowsArrived());
        EXPECT_FALSE(watchdog.Fired());
    }
    WaitUntilRead();
}

// The difference of a source still arriving is made once it is whole, the
// earlier one drawn and its count not told meanwhile; a viewer closed while
// the rows are held goes at once.
TEST_F(ViewerOfArrivingSourceTest, TheDifferenceIsMadeOnceTheSourceIsWholeAndAViewerClosesMeanwhile)
{
    Load(Large);
    WaitUntilRead();
    form.Button3->click();
    ViewerWindow* fitted = OpenViewer(form.Image1);
    ViewerWindow* viewer = OpenViewer(form.Image1);
    ASSERT_NE(fitted, nullptr);
    ASSERT_NE(viewer, fitted);
    PictureCanvas& canvas = *viewer->Canvas;
    QTest::keyClick(&canvas, Qt::Key_D);
    ASSERT_EQ(canvas.Shown(), PictureCanvas::Showing::Difference);
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas.DifferingPixels().has_value(); }, Patience));
    const std::int64_t differing = *canvas.DifferingPixels();
    const QString counted = viewer->CompareStatus->text();
    {
        ArrivalGate gate(64);
        const GateWatchdog watchdog(gate);
        Load(Large);
        WaitUntilHeld(gate);
        fitted->Canvas->grab();
        canvas.grab();
        EXPECT_EQ(canvas.Shown(), PictureCanvas::Showing::Difference);
        EXPECT_FALSE(canvas.DifferingPixels().has_value());
        EXPECT_NE(viewer->CompareStatus->text(), counted);
        fitted->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(gate.Holding());
        EXPECT_FALSE(watchdog.Fired());
    }
    WaitUntilRead();
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas.DifferingPixels().has_value(); }, Patience));
    EXPECT_EQ(*canvas.DifferingPixels(), differing);
    EXPECT_EQ(viewer->CompareStatus->text(), counted);
}

TEST_F(ViewerOfArrivingSourceTest, AFileCutShortMidwayLeavesTheViewerOnTheEarlierPicture)
{
    const QString cut = Path(QStringLiteral("cut.jpg"));
    const QByteArray whole = ReadFile(Large);
    WriteFile(cut, whole.left(whole.size() / 2));
    ViewerWindow* viewer = OpenOnEarlier();
    ASSERT_NE(viewer, nullptr);
    PictureCanvas& canvas = *viewer->Canvas;
    {
        ArrivalGate gate(64);
        const GateWatchdog watchdog(gate);
        Load(cut);
        WaitUntilHeld(gate);
        ShowTopAtActualSize(canvas);
        EXPECT_EQ(RowsDrawn(canvas, Decoded), SourcePicture().RowsArrived());
        EXPECT_FALSE(watchdog.Fired());
    }
    WaitUntilRead();
    QTest::qWait(0);
    EXPECT_EQ(dialogs.Errors.size(), 1);
    ShowTopAtActualSize(canvas);
    EXPECT_EQ(RowsDrawn(canvas, EarlierPicture), EarlierPicture.Height());
    PointAt(canvas, ViewPointOf(canvas, 3, 20));
    EXPECT_EQ(viewer->PixelStatus->text(), PixelReadout(EarlierPicture, 3, 20));
}
