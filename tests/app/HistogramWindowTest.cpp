// The histogram window through the real window: opening it, its counts and
// statistics lines against a count of its own, following the panes, the
// threshold line and the marks of the operations.
#include "app/HistogramWindow.h"
#include "app/ViewerWindow.h"
#include "tests/app/TestPictures.h"
#include "tests/app/WindowFixture.h"
#include "tests/imaging/ThreadsRefused.h"

#include "imaging/ContrastStretch.h"
#include "imaging/Luma.h"
#include "imaging/PointOperations.h"
#include "pictures/PixelsInProgress.h"

#include <QTest>

#include <cmath>
#include <new>

namespace {

QList<HistogramWindow*> HistogramWindowsOf(TForm1& form)
{
    return form.findChildren<HistogramWindow*>();
}

// Opens the histogram window and waits for its counts.
HistogramWindow* OpenHistogram(TForm1& form)
{
    HistogramWindow* window = HistogramWindow::ShowFor(&form);
    window->WaitUntilCounted();
    return window;
}

// The gray level of a pixel, as the operations take it.
int GrayOf(QRgb pixel)
{
    return imaging::Luma(qBlue(pixel), qGreen(pixel), qRed(pixel));
}

imaging::Histograms CountOneByOne(const TBitmap& picture)
{
    imaging::Histograms counts;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            const QRgb p = PixelOf(picture, x, y);
            ++counts.Gray[GrayOf(p)];
            ++counts.Red[qRed(p)];
            ++counts.Green[qGreen(p)];
            ++counts.Blue[qBlue(p)];
        }
    return counts;
}

// The statistics line of a pane, computed here from the pixels in long
// double.
QString ExpectedLine(const QString& pane, const TBitmap& picture)
{
    if (picture.Empty())
        return pane + " empty";
    std::vector<int> levels;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            levels.push_back(GrayOf(PixelOf(picture, x, y)));
    long double sum = 0;
    for (int v : levels)
        sum += v;
    const long double mean = sum / levels.size();
    long double squares = 0;
    for (int v : levels)
        squares += (v - mean) * (v - mean);
    const long double sd = std::sqrt(squares / levels.size());
    return QStringLiteral("%1 %2 × %3 · gray min %4 max %5 mean %6 sd %7")
        .arg(pane)
        .arg(picture.Width())
        .arg(picture.Height())
        .arg(*std::min_element(levels.begin(), levels.end()))
        .arg(*std::max_element(levels.begin(), levels.end()))
        .arg(QString::number(static_cast<double>(std::llround(mean * 100)) / 100, 'f', 2),
             QString::number(static_cast<double>(std::llround(sd * 100)) / 100, 'f', 2));
}


// Half white, half black: the sums of the gray levels' squares need more
// than 32 bits.
TBitmap HalfWhite()
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x)
            image.setPixel(x, y, qRgb(255, 255, 255));
    return TBitmap::FromImage(image);
}

TBitmap Ramp(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) % 256, (x * 3 + 40) % 256, (y * 5 + x) % 256));
    return TBitmap::FromImage(image);
}

void PressAndDrag(QWidget* widget, const QPoint& from, const QPoint& to)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

QPoint PointOfLevel(const HistogramChart& chart, int level)
{
    return QPoint(static_cast<int>(std::lround(chart.XOfLevel(level))), chart.height() / 2);
}

}  // namespace

TEST_F(WindowTest, CtrlHAndHInAViewerOpenOneHistogramWindow)
{
    ActivateWindow(form);
    QTest::keyClick(&form, Qt::Key_H, Qt::ControlModifier);
    ASSERT_EQ(HistogramWindowsOf(form).size(), 1);
    HistogramWindow* window = HistogramWindowsOf(form).front();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowTitle().startsWith("Histogram"));

    QTest::keyClick(&form, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(HistogramWindowsOf(form), QList<HistogramWindow*>{window});

    QTest::keyClick(&form, Qt::Key_1, Qt::ControlModifier);
    ViewerWindow* viewer = form.Image1->findChild<ViewerWindow*>();
    ASSERT_NE(viewer, nullptr);
    window->hide();
    QTest::keyClick(viewer->Canvas, Qt::Key_H);
    EXPECT_EQ(HistogramWindowsOf(form), QList<HistogramWindow*>{window});
    EXPECT_TRUE(window->isVisible());

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(HistogramWindowsOf(form).isEmpty());
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(form.isVisible());
}

TEST_F(WindowTest, HistogramsAndStatisticsLinesMatchACountOfTheirOwn)
{
    HistogramWindow* window = OpenHistogram(form);
    EXPECT_EQ(window->SourceStatistics->text(), "source empty");
    EXPECT_EQ(window->ResultStatistics->text(), "result empty");
    EXPECT_FALSE(window->SourceChart->Histograms());

    struct Case {
        const char* Name;
        TBitmap Picture;
    };
    const Case cases[] = {
        {"one pixel", BitmapOf({{qRgb(90, 200, 30)}})},
        {"checkerboard", Checkerboard(33, 17)},
        {"64-bit sums", HalfWhite()},
        {"ramp", Ramp(300, 200)},
    };
    for (const Case& c : cases) {
        Load(c.Picture);
        form.Button3->click();  // gray
        window->WaitUntilCounted();
        EXPECT_EQ(window->SourceStatistics->text(), ExpectedLine("source", Source())) << c.Name;
        EXPECT_EQ(window->ResultStatistics->text(),
                  ExpectedLine("result", Result()) + QStringLiteral(" · changed %1").arg(ChangedPixels(Source(), Result())))
            << c.Name;
        ASSERT_TRUE(window->SourceChart->Histograms()) << c.Name;
        ASSERT_TRUE(window->ResultChart->Histograms()) << c.Name;
        const imaging::Histograms expected = CountOneByOne(Source());
        EXPECT_EQ(window->SourceChart->Histograms()->Gray, expected.Gray) << c.Name;
        EXPECT_EQ(window->SourceChart->Histograms()->Red, expected.Red) << c.Name;
        EXPECT_EQ(window->SourceChart->Histograms()->Green, expected.Green) << c.Name;
        EXPECT_EQ(window->SourceChart->Histograms()->Blue, expected.Blue) << c.Name;
        EXPECT_EQ(window->ResultChart->Histograms()->Gray, CountOneByOne(Result()).Gray) << c.Name;
    }
}

// A picture worked out by hand; after a turn the result
// has another size, so its line tells no changed pixels.
TEST_F(WindowTest, StatisticsLinesAreInTheirExactForm)
{
    TBitmap picture = BitmapOf({{qRgb(255, 255, 255), qRgb(0, 0, 0)}, {qRgb(10, 10, 10), qRgb(3, 3, 3)}});
    Load(picture);
    HistogramWindow* window = OpenHistogram(form);
    // Gray levels 254, 0, 9 and 2: mean 66.25, sd sqrt(11761.1875) = 108.449.
    EXPECT_EQ(window->SourceStatistics->text().toStdString(), "source 2 × 2 · gray min 0 max 254 mean 66.25 sd 108.45");
    EXPECT_EQ(window->ResultStatistics->text(), "result empty");

    form.Button13->click();  // negative: every pixel changes
    window->WaitUntilCounted();
    EXPECT_TRUE(window->ResultStatistics->text().endsWith(" · changed 4"));

    form.Edit2->setText("90");
    form.Button7->click();
    window->WaitUntilCounted();
    EXPECT_EQ(window->ResultStatistics->text(), ExpectedLine("result", Result()));
    EXPECT_FALSE(window->ResultStatistics->text().contains("changed"));
}

TEST_F(WindowTest, HistogramWindowFollowsSlidersAndTheTransparentCopy)
{
    Load(Ramp(60, 40));
    HistogramWindow* window = OpenHistogram(form);
    form.ScrollBar2->setValue(-40);
    window->WaitUntilCounted();
    EXPECT_EQ(window->ResultStatistics->text(),
              ExpectedLine("result", Result()) + QStringLiteral(" · changed %1").arg(ChangedPixels(Source(), Result())));
    ASSERT_TRUE(window->ResultChart->ShownArrow());
    EXPECT_EQ(window->ResultChart->ShownArrow()->Label, "-40");
    EXPECT_EQ(window->ResultChart->ShownArrow()->To - window->ResultChart->ShownArrow()->From, -40);

    QTest::mouseClick(form.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    window->WaitUntilCounted();
    EXPECT_EQ(window->ResultStatistics->text(), ExpectedLine("result", Result()) + " · changed 0");
    EXPECT_FALSE(window->ResultChart->ShownArrow());
}

TEST_F(WindowTest, ThresholdLineAndScrollBar1MoveEachOther)
{
    Load(Ramp(64, 48));
    HistogramWindow* window = OpenHistogram(form);
    ActivateWindow(*window);
    HistogramChart* chart = window->SourceChart;
    ASSERT_EQ(chart->Threshold(), 125);

    PressAndDrag(chart, PointOfLevel(*chart, 125), PointOfLevel(*chart, 200));
    EXPECT_EQ(form.ScrollBar1->value(), 200);
    EXPECT_EQ(form.Edit1->text(), "200");
    EXPECT_TRUE(SameBitmap(Result(), Processed(Source(), [](const imaging::PixelRows& rows) {
                               imaging::Binarize(rows, 200);
                           })));
    EXPECT_EQ(chart->Threshold(), 200);

    // A press away from the line does not take hold of it.
    PressAndDrag(chart, PointOfLevel(*chart, 20), PointOfLevel(*chart, 30));
    EXPECT_EQ(form.ScrollBar1->value(), 200);

    form.ScrollBar1->setValue(60);
    EXPECT_EQ(chart->Threshold(), 60);
    EXPECT_EQ(form.Edit1->text(), "60");
}

// The markers stand at the highest level the stretch makes 0 and the lowest
// it makes 255, checked against StretchValue itself.
TEST_F(WindowTest, ContrastStretchMarksTheLevelsItMapsTo0And255)
{
    Load(Ramp(50, 30));
    HistogramWindow* window = OpenHistogram(form);
    const auto check = [&](const imaging::LevelCounts& counts, const QColor& colour, const char* name) {
        std::uint64_t sum = 0, pixels = 0;
        for (int level = 0; level < 256; ++level) {
            sum += counts[level] * level;
            pixels += counts[level];
        }
        const int mean = static_cast<int>(sum / pixels);
        std::vector<int> levels;
        for (const HistogramChart::Marker& marker : window->SourceChart->Markers())
            if (marker.Colour == colour)
                levels.push_back(marker.Level);
        ASSERT_EQ(levels.size(), 2u) << name;
        EXPECT_EQ(imaging::StretchValue(levels[0], mean), 0) << name;
        EXPECT_GT(imaging::StretchValue(levels[0] + 1, mean), 0) << name;
        EXPECT_EQ(imaging::StretchValue(levels[1], mean), 255) << name;
        EXPECT_LT(imaging::StretchValue(levels[1] - 1, mean), 255) << name;
    };

    form.Button14->click();
    window->WaitUntilCounted();
    const imaging::Histograms counts = CountOneByOne(Source());
    ASSERT_EQ(window->SourceChart->Markers().size(), 6u);
    const std::vector<HistogramChart::Marker> markers = window->SourceChart->Markers();
    check(counts.Red, markers[0].Colour, "red");
    check(counts.Green, markers[2].Colour, "green");
    check(counts.Blue, markers[4].Colour, "blue");

    form.Button15->click();
    window->WaitUntilCounted();
    ASSERT_EQ(window->SourceChart->Markers().size(), 2u);
    check(counts.Gray, window->SourceChart->Markers()[0].Colour, "gray");

    form.Button13->click();
    window->WaitUntilCounted();
    EXPECT_TRUE(window->SourceChart->Markers().empty());
}

// Without a thread of its own, the window counts on the window's thread,
// after the step, and shows the same.
TEST_F(WindowTest, HistogramWindowCountsWhenNoThreadStarts)
{
    const ThreadsRefused refused;
    Load(Ramp(60, 40));
    HistogramWindow* window = OpenHistogram(form);
    EXPECT_EQ(window->SourceStatistics->text(), ExpectedLine("source", Source()));
    form.ScrollBar2->setValue(-40);
    window->WaitUntilCounted();
    EXPECT_EQ(window->ResultStatistics->text(),
              ExpectedLine("result", Result()) + QStringLiteral(" · changed %1").arg(ChangedPixels(Source(), Result())));
    ASSERT_TRUE(window->ResultChart->Histograms());
    EXPECT_EQ(window->ResultChart->Histograms()->Gray, CountOneByOne(Result()).Gray);
}

// Steps that follow each other before their counts are done: what the window
// shows in the end is the count of the last result, never of an earlier one.
TEST_F(WindowTest, ANewerStepSupersedesAnUnfinishedCount)
{
    Load(Ramp(300, 200));
    HistogramWindow* window = OpenHistogram(form);
    for (int value : {-90, 40, -10, 70, 0, 25}) {
        form.ScrollBar2->setValue(value);
        QCoreApplication::processEvents();  // this step's count is asked for
    }
    window->WaitUntilCounted();
    EXPECT_EQ(window->ResultStatistics->text(),
              ExpectedLine("result", Result()) + QStringLiteral(" · changed %1").arg(ChangedPixels(Source(), Result())));
    ASSERT_TRUE(window->ResultChart->Histograms());
    EXPECT_EQ(window->ResultChart->Histograms()->Gray, CountOneByOne(Result()).Gray);
    EXPECT_EQ(window->ResultChart->ShownArrow()->Label, "+25");
}

// A result whose pixels cannot be made for want of memory: the count's
// failure is reported once, the result's counts are left out, and a change
// of the other pane does not count (nor report) it again.
TEST_F(WindowTest, ACountThatFailsIsReportedOnceAndLeftOut)
{
    Load(Ramp(60, 40));
    HistogramWindow* window = OpenHistogram(form);
    dialogs.Errors.clear();
    const auto unmade = std::make_shared<PixelsInProgress>(60, 40, [](const PixelsInProgress::Part&) {
        throw std::bad_alloc();
    });
    form.Image2->Picture()->Assign(TBitmap(std::make_shared<PixelBuffer>(60, 40), unmade));
    window->WaitUntilCounted();
    EXPECT_EQ(dialogs.Errors, QStringList(QStringLiteral("Out of system resources.")));
    EXPECT_EQ(window->ResultStatistics->text(), "result empty");
    EXPECT_FALSE(window->ResultChart->Histograms());
    EXPECT_EQ(window->SourceStatistics->text(), ExpectedLine("source", Source()));

    Load(Ramp(30, 20));
    window->WaitUntilCounted();
    EXPECT_EQ(dialogs.Errors.size(), 1);
    EXPECT_EQ(window->SourceStatistics->text(), ExpectedLine("source", Source()));
    EXPECT_EQ(window->ResultStatistics->text(), "result empty");
}


// What made the result is known from the start: a stretch pressed before the
// histogram window (or a viewer) was first opened is marked all the same.
TEST_F(WindowTest, StretchPressedBeforeTheWindowOpensIsMarked)
{
    Load(Ramp(50, 30));
    form.Button14->click();
    HistogramWindow* window = OpenHistogram(form);
    window->WaitUntilCounted();
    EXPECT_EQ(window->SourceChart->Markers().size(), 6u);
}

// The marks tell what the result's step did to the source it was made from:
// once another source is loaded, the result still holds the old source's
// stretch or shift, and nothing is marked on the new one's chart.
TEST_F(WindowTest, MarksLeaveWhenTheSourceIsNoLongerTheResultsOwn)
{
    Load(Ramp(50, 30));
    HistogramWindow* window = OpenHistogram(form);
    form.Button15->click();
    window->WaitUntilCounted();
    ASSERT_EQ(window->SourceChart->Markers().size(), 2u);

    Load(Checkerboard(40, 20));
    window->WaitUntilCounted();
    EXPECT_TRUE(window->SourceChart->Markers().empty());

    form.ScrollBar2->setValue(30);
    window->WaitUntilCounted();
    ASSERT_TRUE(window->ResultChart->ShownArrow());
    Load(Ramp(50, 30));
    window->WaitUntilCounted();
    EXPECT_FALSE(window->ResultChart->ShownArrow());
}
