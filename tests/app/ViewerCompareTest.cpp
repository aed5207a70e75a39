// The viewer's before and after: the other pane while Space is held, the
// split view, the difference, pictures of different sizes, and titles that
// name the pictures. Each view is grabbed and compared pixel by pixel.
#include "app/PixelReadout.h"
#include "tests/app/OpenViewer.h"
#include "tests/imaging/ThreadsRefused.h"
#include "tests/app/TestPictures.h"
#include "tests/app/ViewPoints.h"
#include "tests/app/WindowFixture.h"

#include <QTest>

#include <cmath>
#include <cstdlib>

namespace {

// What a grab of the canvas shows at the middle of picture pixel (x, y).
QRgb ShownAt(const QImage& grabbed, const PictureCanvas& canvas, int x, int y)
{
    return grabbed.pixel(DevicePointOf(canvas, x, y)) | 0xff000000;
}

// What the view shows once the reduced copies it draws are made.
QImage Grab(PictureCanvas& canvas)
{
    canvas.WaitUntilReduced();
    return canvas.grab().toImage();
}

// What the difference view shows for two bytes.
int DifferenceLevel(int a, int b)
{
    const int d = std::abs(a - b);
    return d == 0 ? 0 : 64 + (191 * d + 127) / 255;
}

const QPoint Places[] = {{0, 0}, {63, 47}, {20, 33}, {41, 5}, {10, 40}};

// Each of Places the canvas shows on screen shows picture's pixel there.
void ExpectShownPlacesOf(PictureCanvas& canvas, const TBitmap& picture)
{
    const QImage shown = Grab(canvas);
    for (const QPoint& p : Places) {
        if (shown.rect().contains(DevicePointOf(canvas, p.x(), p.y()))) {
            EXPECT_EQ(ShownAt(shown, canvas, p.x(), p.y()), PixelOf(picture, p.x(), p.y())) << p.x() << ", " << p.y();
        }
    }
}

// Returns once the difference the view asked for is made and shown.
void WaitForDifference(PictureCanvas& canvas)
{
    canvas.WaitUntilDifferenceMade();
    QCoreApplication::processEvents();
}

}  // namespace

TEST_F(WindowTest, HoldingSpaceShowsTheOtherPaneAtTheSamePlace)
{
    form.show();
    Load(Pattern(64, 48));
    form.Button13->click();  // negative
    ViewerWindow* viewer = OpenViewer(form.Image1);
    ASSERT_NE(viewer, nullptr);
    PictureCanvas& canvas = *viewer->Canvas;
    QTest::keyClick(&canvas, Qt::Key_Plus);  // zoomed and panned: both stay
    QTest::keyClick(&canvas, Qt::Key_Right);
    const QPointF origin = canvas.Origin();
    const double scale = canvas.Scale();

    QTest::keyPress(&canvas, Qt::Key_Space);
    EXPECT_EQ(canvas.Shown(), PictureCanvas::Showing::OtherPicture);
    EXPECT_EQ(viewer->CompareStatus->text(), "Showing the result");
    EXPECT_EQ(canvas.Origin(), origin);
    EXPECT_EQ(canvas.Scale(), scale);
    ExpectShownPlacesOf(canvas, Result());

    QTest::keyRelease(&canvas, Qt::Key_Space);
    EXPECT_EQ(canvas.Shown(), PictureCanvas::Showing::OwnPicture);
    ExpectShownPlacesOf(canvas, Source());
}

TEST_F(WindowTest, SSplitsSourceLeftAndResultRightAtADividerThatFollowsADrag)
{
    form.show();
    Load(Pattern(64, 48));
    form.Button3->click();  // gray
    ViewerWindow* viewer = OpenViewer(form.Image2);
    ASSERT_NE(viewer, nullptr);
    PictureCanvas& canvas = *viewer->Canvas;

    QTest::keyClick(&canvas, Qt::Key_S);
    ASSERT_EQ(canvas.Shown(), PictureCanvas::Showing::Split);
    const auto checkSides = [&] {
        const QImage shown = Grab(canvas);
        for (int x = 0; x < 64; x += 3) {
            const double at = DevicePointOf(canvas, x, 20).x() / canvas.devicePixelRatioF();
            if (std::abs(at - canvas.DividerX()) < 3)
                continue;  // the divider itself
            const TBitmap& expected = at < canvas.DividerX() ? Source() : Result();
            EXPECT_EQ(ShownAt(shown, canvas, x, 20), PixelOf(expected, x, 20)) << x << " by " << canvas.DividerX();
        }
    };
    checkSides();

    const int from = static_cast<int>(canvas.DividerX());
    const QPoint to(canvas.width() / 4, canvas.height() / 2);
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(from, canvas.height() / 2));
    QMouseEvent move(QEvent::MouseMove, to, canvas.mapToGlobal(to), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &move);
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_NEAR(canvas.DividerX(), to.x(), 1);
    checkSides();

    QTest::keyClick(&canvas, Qt::Key_S);
    EXPECT_EQ(canvas.Shown(), PictureCanvas::Showing::OwnPicture);
}

TEST_F(WindowTest, DShowsEveryDifferingPixelAndCountsThem)
{
    form.show();
    Load(Pattern(64, 48));
    form.ScrollBar2->setValue(1);  // brightness +1: a difference of 1 wherever a byte is below 255
    ViewerWindow* viewer = OpenViewer(form.Image1);
    ASSERT_NE(viewer, nullptr);
    PictureCanvas& canvas = *viewer->Canvas;

    QTest::keyClick(&canvas, Qt::Key_D);
    ASSERT_EQ(canvas.Shown(), PictureCanvas::Showing::Difference);
    WaitForDifference(canvas);
    int differing = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            differing += PixelOf(Source(), x, y) != PixelOf(Result(), x, y);
    EXPECT_EQ(canvas.DifferingPixels(), differing);
    EXPECT_EQ(viewer->CompareStatus->text(), QStringLiteral("%1 pixels differ").arg(differing));

    const QImage shown = Grab(canvas);
    for (const QPoint& p : Places) {
        const QRgb a = PixelOf(Source(), p.x(), p.y()), b = PixelOf(Result(), p.x(), p.y());
        EXPECT_EQ(ShownAt(shown, canvas, p.x(), p.y()),
                  qRgb(DifferenceLevel(qRed(a), qRed(b)), DifferenceLevel(qGreen(a), qGreen(b)),
                       DifferenceLevel(qBlue(a), qBlue(b))))
            << p.x() << ", " << p.y();
    }
    // A difference of 1 stands out from black.
    EXPECT_GE(DifferenceLevel(0, 1), 64);

    // The view follows the panes: no brightness change, nothing differs.
    form.ScrollBar2->setValue(0);
    QTest::keyClick(&canvas, Qt::Key_D);
    QTest::keyClick(&canvas, Qt::Key_D);
    WaitForDifference(canvas);
    EXPECT_EQ(viewer->CompareStatus->text(), "0 pixels differ");
}

TEST_F(WindowTest, PanesOfDifferentSizesAreSaidSoAndTheViewerShowsItsOwn)
{
    form.show();
    Load(Pattern(64, 48));
    form.Edit2->setText("90");
    form.Button7->click();
    ViewerWindow* viewer = OpenViewer(form.Image2);
    ASSERT_NE(viewer, nullptr);
    PictureCanvas& canvas = *viewer->Canvas;
    const QString sizes = QStringLiteral("source 64 × 48, result %1 × %2").arg(Result().Width()).arg(Result().Height());
    EXPECT_EQ(viewer->CompareStatus->text(), QStringLiteral("Different sizes (%1): showing the result").arg(sizes));
    for (Qt::Key key : {Qt::Key_S, Qt::Key_D}) {
        QTest::keyClick(&canvas, key);
        EXPECT_EQ(canvas.Shown(), PictureCanvas::Showing::OwnPicture);
    }
    QTest::keyPress(&canvas, Qt::Key_Space);
    EXPECT_EQ(canvas.Shown(), PictureCanvas::Showing::OwnPicture);
    QTest::keyRelease(&canvas, Qt::Key_Space);
    const QImage shown = Grab(canvas);
    EXPECT_EQ(ShownAt(shown, canvas, 10, 10), PixelOf(Result(), 10, 10));
}

TEST_F(WindowTest, ViewerTitlesNameTheFileAndTheOperation)
{
    form.show();
    ViewerWindow* result = OpenViewer(form.Image2);
    ViewerWindow* source = OpenViewer(form.Image1);
    ASSERT_NE(result, nullptr);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->windowTitle(), "Source - App_tests");
    EXPECT_EQ(result->windowTitle(), "Result - App_tests");

    Load(Pattern(8, 8));
    QCoreApplication::processEvents();
    EXPECT_EQ(source->windowTitle(), "Source: source.bmp - App_tests");

    const struct {
        std::function<void()> Act;
        QString Title;
    } steps[] = {
        {[&] { form.Button4->click(); }, QString::fromUtf8("Result: 二值化 125 - App_tests")},
        {[&] { form.ScrollBar2->setValue(-30); }, QString::fromUtf8("Result: 亮度 -30 - App_tests")},
        {[&] { form.Button14->click(); }, QString::fromUtf8("Result: 對比 - App_tests")},
        {[&] { form.Button7->click(); }, QString::fromUtf8("Result: 任意角度旋轉 45 - App_tests")},
    };
    for (const auto& step : steps) {
        step.Act();
        QCoreApplication::processEvents();
        EXPECT_EQ(result->windowTitle().toStdString(), step.Title.toStdString());
    }
}

// A slider step that changes the result while the difference is shown
// counts the differing pixels again at once, down to none.
TEST_F(WindowTest, DifferenceCountFollowsEachStep)
{
    form.show();
    Load(Pattern(64, 48));
    form.ScrollBar2->setValue(-30);
    ViewerWindow* viewer = OpenViewer(form.Image2);
    ASSERT_NE(viewer, nullptr);
    QTest::keyClick(viewer->Canvas, Qt::Key_D);
    WaitForDifference(*viewer->Canvas);
    EXPECT_EQ(viewer->CompareStatus->text(), QStringLiteral("%1 pixels differ").arg(ChangedPixels(Source(), Result())));
    ASSERT_NE(ChangedPixels(Source(), Result()), 0);

    const QString counted = viewer->CompareStatus->text();
    form.ScrollBar2->setValue(0);
    // The count of the pictures the panes held before is never told of the
    // new ones, even while theirs is being made.
    EXPECT_NE(viewer->CompareStatus->text(), counted);
    QCoreApplication::processEvents();
    WaitForDifference(*viewer->Canvas);
    EXPECT_EQ(viewer->CompareStatus->text(), "0 pixels differ");
    form.ScrollBar2->setValue(40);
    QCoreApplication::processEvents();
    WaitForDifference(*viewer->Canvas);
    EXPECT_EQ(viewer->CompareStatus->text(), QStringLiteral("%1 pixels differ").arg(ChangedPixels(Source(), Result())));
}

// When no thread can be started, the difference is made at once, and
// counted as the background would.
TEST_F(WindowTest, WithoutThreadsTheDifferenceIsCountedAtOnce)
{
    const ThreadsRefused refused;
    form.show();
    Load(Pattern(64, 48));
    form.ScrollBar2->setValue(-30);
    ViewerWindow* viewer = OpenViewer(form.Image2);
    ASSERT_NE(viewer, nullptr);
    QTest::keyClick(viewer->Canvas, Qt::Key_D);
    ASSERT_EQ(viewer->Canvas->Shown(), PictureCanvas::Showing::Difference);
    EXPECT_EQ(viewer->CompareStatus->text(), QStringLiteral("%1 pixels differ").arg(ChangedPixels(Source(), Result())));
    form.ScrollBar2->setValue(0);
    EXPECT_EQ(viewer->CompareStatus->text(), "0 pixels differ");
}

// While Space shows the other pane, and on each side of the split's
// divider, the status line tells of the picture shown under the mouse.
TEST_F(WindowTest, PixelReadoutInHoldAndSplitTellsOfThePictureShown)
{
    form.show();
    Load(Pattern(64, 48));
    form.Button13->click();  // negative: every pixel differs
    ViewerWindow* viewer = OpenViewer(form.Image2);
    ASSERT_NE(viewer, nullptr);
    PictureCanvas& canvas = *viewer->Canvas;

    PointAt(canvas, ViewPointOf(canvas, 10, 20));
    EXPECT_EQ(viewer->PixelStatus->text(), PixelReadout(Result(), 10, 20));
    QTest::keyPress(&canvas, Qt::Key_Space);
    EXPECT_EQ(viewer->PixelStatus->text(), PixelReadout(Source(), 10, 20));
    PointAt(canvas, ViewPointOf(canvas, 50, 5));
    EXPECT_EQ(viewer->PixelStatus->text(), PixelReadout(Source(), 50, 5));
    QTest::keyRelease(&canvas, Qt::Key_Space);
    EXPECT_EQ(viewer->PixelStatus->text(), PixelReadout(Result(), 50, 5));

    QTest::keyClick(&canvas, Qt::Key_S);
    ASSERT_EQ(canvas.Shown(), PictureCanvas::Showing::Split);
    for (const QPoint& p : {QPoint(3, 30), QPoint(60, 30)}) {
        const QPointF at = ViewPointOf(canvas, p.x(), p.y());
        PointAt(canvas, at);
        const TBitmap& shown = at.x() < canvas.DividerX() ? Source() : Result();
        EXPECT_EQ(viewer->PixelStatus->text(), PixelReadout(shown, p.x(), p.y())) << p.x();
    }
}

// What made the result is known from the start: a viewer opened after the
// step names it.
TEST_F(WindowTest, ViewerOpenedAfterAStepNamesIt)
{
    form.show();
    Load(Pattern(8, 8));
    form.ScrollBar1->setValue(90);
    ViewerWindow* result = OpenViewer(form.Image2);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->windowTitle().toStdString(), QString::fromUtf8("Result: 二值化 90 - App_tests").toStdString());
}
