// The histogram window's axes, its readout under the mouse and its copy,
// through the real window (and again at other screen scales).
#include "app/HistogramWindow.h"
#include "tests/app/WindowFixture.h"

#include "imaging/Luma.h"

#include <QClipboard>
#include <QHelpEvent>
#include <QMimeData>
#include <QShortcut>
#include <QTest>
#include <QToolTip>

#include <cmath>

namespace {

HistogramWindow* OpenHistogram(TForm1& form)
{
    HistogramWindow* window = HistogramWindow::ShowFor(&form);
    window->WaitUntilCounted();
    return window;
}

TBitmap OneColour(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return TBitmap::FromImage(image);
}

// Whether anything but the chart's background is drawn in the device pixels
// of a rectangle given in the chart's own points.
bool DrawnIn(const QImage& grabbed, const QRectF& points, const QColor& background)
{
    const double ratio = grabbed.devicePixelRatio();
    const QRect pixels(QPoint(static_cast<int>(std::floor(points.left() * ratio)),
                              static_cast<int>(std::floor(points.top() * ratio))),
                       QPoint(static_cast<int>(std::ceil(points.right() * ratio)),
                              static_cast<int>(std::ceil(points.bottom() * ratio))));
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (grabbed.rect().contains(x, y) && grabbed.pixelColor(x, y) != background)
                return true;
    return false;
}

QString ShownTip()
{
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

QPoint PointAt(const HistogramChart& chart, double x)
{
    return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(chart.Plot().center().y()));
}

// Hovers the chart at x and returns the tooltip shown, once it is expected
// or a while has passed (a tooltip shows at once; one being hidden fades
// first).
QString TipAt(HistogramChart& chart, double x, const QString& expected)
{
    const QPoint at = PointAt(chart, x);
    QHelpEvent help(QEvent::ToolTip, at, chart.mapToGlobal(at));
    QCoreApplication::sendEvent(&chart, &help);
    return QTest::qWaitFor([&] { return ShownTip() == expected; }) ? expected : ShownTip();
}

QImage Rgb32(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// 1000 pixels of one colour: every curve's tallest count is 1000, which the
// linear scale marks in steps of 500.
TEST_F(WindowTest, HistogramChartHasALevelAxisAndACountScale)
{
    Load(OneColour(40, 25, qRgb(200, 120, 40)));
    HistogramWindow* window = OpenHistogram(form);
    HistogramChart* chart = window->SourceChart;
    ASSERT_TRUE(chart->Histograms());

    std::vector<std::pair<std::uint64_t, QString>> linear;
    for (const HistogramChart::CountTick& tick : chart->CountTicks())
        linear.emplace_back(tick.Count, tick.Label);
    EXPECT_EQ(linear, (std::vector<std::pair<std::uint64_t, QString>>{{0, "0"}, {500, "500"}, {1000, "1k"}}));
    EXPECT_NEAR(chart->YOfCount(0), chart->Plot().bottom(), 1e-9);
    EXPECT_NEAR(chart->YOfCount(1000), chart->Plot().top(), 1e-9);

    const QFontMetricsF metrics(chart->font());
    const QColor background = chart->palette().color(QPalette::Base);
    const QRectF plot = chart->Plot();
    QImage grabbed = chart->grab().toImage();
    for (int level : HistogramChart::LevelTicks) {
        const double x = chart->XOfLevel(level);
        EXPECT_TRUE(DrawnIn(grabbed, QRectF(x - 0.5, plot.bottom() + 2, 1, 0.5), background)) << "mark of " << level;
        EXPECT_TRUE(DrawnIn(grabbed, QRectF(x - 4, plot.bottom() + 4, 8, metrics.height()), background))
            << "label of " << level;
    }
    const double between = chart->XOfLevel(32);
    EXPECT_FALSE(DrawnIn(grabbed, QRectF(between - 0.5, plot.bottom() + 2, 1, metrics.height() + 3), background));
    for (std::uint64_t count : {500, 1000}) {
        const double y = chart->YOfCount(count);
        EXPECT_TRUE(DrawnIn(grabbed, QRectF(plot.left() - 2, y - 0.5, 1, 1), background)) << "mark of " << count;
        EXPECT_TRUE(DrawnIn(grabbed, QRectF(0, y - 3, plot.left() - 4, 6), background)) << "label of " << count;
    }
    EXPECT_FALSE(DrawnIn(grabbed, QRectF(0, chart->YOfCount(250) - 1, plot.left() - 4, 2), background));

    // Logarithmic: 0 and powers of ten, each a line of text above the last.
    window->Logarithmic->click();
    const std::vector<HistogramChart::CountTick> logarithmic = chart->CountTicks();
    ASSERT_GE(logarithmic.size(), 2u);
    EXPECT_EQ(logarithmic.front().Count, 0u);
    for (std::size_t i = 1; i < logarithmic.size(); ++i) {
        const std::uint64_t count = logarithmic[i].Count;
        EXPECT_LE(count, 1000u);
        EXPECT_EQ(std::pow(10, std::round(std::log10(static_cast<double>(count)))), static_cast<double>(count));
        EXPECT_GE(chart->YOfCount(logarithmic[i - 1].Count) - chart->YOfCount(count), metrics.height()) << count;
    }
    EXPECT_EQ(logarithmic.back().Label, "1k");
    EXPECT_NEAR(chart->YOfCount(1000), chart->Plot().top(), 1e-9);

    // Counts of millions read as such; no curves, no scale.
    Load(OneColour(2000, 1000, qRgb(10, 10, 10)));
    window->Logarithmic->click();
    window->WaitUntilCounted();
    EXPECT_EQ(chart->CountTicks().back().Label, "2M");
    for (QCheckBox* box : {window->GrayShown, window->RedShown, window->GreenShown, window->BlueShown})
        box->click();
    EXPECT_TRUE(chart->CountTicks().empty());
}

TEST_F(WindowTest, HistogramReadoutShowsTheLevelAndEachShownCurvesCountUnderTheMouse)
{
    const QRgb pixels[] = {qRgb(50, 60, 70), qRgb(50, 61, 80), qRgb(90, 60, 70), qRgb(50, 60, 50)};
    Load(BitmapOf({{pixels[0], pixels[1], pixels[2], pixels[3]}}));
    HistogramWindow* window = OpenHistogram(form);
    ActivateWindow(*window);
    HistogramChart* chart = window->SourceChart;
    const auto grayCount = [&](int level) {
        int count = 0;
        for (QRgb p : pixels)
            count += imaging::Luma(qBlue(p), qGreen(p), qRed(p)) == level;
        return count;
    };
    const int gray = imaging::Luma(70, 60, 50);

    const QString at50 = QStringLiteral("level 50 · gray %1 · red 3 · green 0 · blue 1").arg(grayCount(50));
    EXPECT_EQ(TipAt(*chart, chart->XOfLevel(50), at50), at50);
    const QString atGray =
        QStringLiteral("level %1 · gray %2 · red 0 · green 0 · blue 0").arg(gray).arg(grayCount(gray));
    EXPECT_EQ(TipAt(*chart, chart->XOfLevel(gray), atGray), atGray);

    // The tip follows the mouse.
    QTest::mouseMove(chart, PointAt(*chart, chart->XOfLevel(70)));
    const QString at70 = QStringLiteral("level 70 · gray %1 · red 0 · green 0 · blue 2").arg(grayCount(70));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShownTip() == at70; })) << ShownTip().toStdString();

    // Hidden curves are left out; off the plot, or without counts, there is
    // nothing to read.
    window->RedShown->click();
    window->GrayShown->click();
    EXPECT_EQ(TipAt(*chart, chart->XOfLevel(60), "level 60 · green 3 · blue 0"), "level 60 · green 3 · blue 0");
    EXPECT_EQ(TipAt(*chart, chart->Plot().left() - 5, ""), "");
    EXPECT_EQ(TipAt(*window->ResultChart, window->ResultChart->XOfLevel(60), ""), "");  // no result yet
}

// Ctrl+C in the histogram window is its own copy, beside the main window's
// copy of its picture.
TEST_F(WindowTest, HistogramCtrlCCopiesTheLinesAsTextAndTheChartsAsAnImage)
{
    Load(OneColour(30, 20, qRgb(200, 120, 40)));
    form.Button13->click();  // negative
    HistogramWindow* window = OpenHistogram(form);
    ActivateWindow(*window);
    QGuiApplication::clipboard()->clear();

    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : window, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), window->SourceStatistics->text() + "\n" + window->ResultStatistics->text() + "\n");
    EXPECT_TRUE(copied->text().startsWith("source 30 × 20 · gray min"));
    ASSERT_TRUE(copied->hasImage());

    const QImage image = Rgb32(qvariant_cast<QImage>(copied->imageData()));
    const QImage source = Rgb32(window->SourceChart->grab().toImage());
    const QImage result = Rgb32(window->ResultChart->grab().toImage());
    ASSERT_EQ(image.size(), QSize(source.width(), source.height() + result.height()));
    EXPECT_EQ(image.copy(0, 0, source.width(), source.height()), source);
    EXPECT_EQ(image.copy(0, source.height(), result.width(), result.height()), result);
    const double ratio = window->devicePixelRatioF();
    if (ratio == std::floor(ratio)) {  // in device pixels
        EXPECT_EQ(source.size(), window->SourceChart->size() * ratio);
    }

    // In the main window Ctrl+C copies the result pane's picture.
    ActivateWindow(form);
    QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* picture = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->hasText());
    EXPECT_EQ(Rgb32(qvariant_cast<QImage>(picture->imageData())), Rgb32(form.Image2->Picture()->Bitmap().Image()));
}

// The curves are one device pixel wide at any screen scale, which Qt draws
// line by line: across a flat stretch of the red curve, the column's red ink
// adds up to one pixel.
TEST_F(WindowTest, HistogramCurvesAreOneDevicePixelWide)
{
    QImage picture(51, 13, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(y < 10 ? 100 + x : 200, 0, 0));  // red 100..150 ten times each
    Load(TBitmap::FromImage(picture));
    HistogramWindow* window = OpenHistogram(form);
    for (QCheckBox* box : {window->GrayShown, window->GreenShown, window->BlueShown})
        box->click();
    HistogramChart* chart = window->SourceChart;
    const QImage grabbed = chart->grab().toImage();
    const double ratio = grabbed.devicePixelRatio();
    const int x = static_cast<int>(std::lround(chart->XOfLevel(110) * ratio));
    const double y = chart->YOfCount(10);
    double ink = 0;
    for (int row = static_cast<int>(std::floor((y - 4) * ratio)); row <= static_cast<int>(std::ceil((y + 4) * ratio)); ++row)
        ink += (255 - grabbed.pixelColor(x, row).green()) / (255.0 - 40);  // the red curve's green is 40
    EXPECT_NEAR(ink, 1, 0.2) << "at scale " << ratio;
}
