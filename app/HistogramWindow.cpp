#include "app/HistogramWindow.h"

#include "app/PaneOrigins.h"
#include "app/TForm1.h"

#include "platform/TApplication.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// Hundredths as a number with two decimals: 12741 as 127.41.
QString WithTwoDecimals(std::int64_t hundredths)
{
    return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// "source 300 × 200 · gray min 3 max 251 mean 127.41 sd 73.02", or
// "source empty".
QString StatisticsLine(const QString& pane, const TBitmap& picture, const std::optional<imaging::Histograms>& counts)
{
    if (picture.Empty() || !counts)
        return pane + QStringLiteral(" empty");
    const imaging::LevelStatistics gray = imaging::StatisticsOf(counts->Gray);
    return QStringLiteral("%1 %2 × %3 · gray min %4 max %5 mean %6 sd %7")
        .arg(pane)
        .arg(picture.Width())
        .arg(picture.Height())
        .arg(gray.Min)
        .arg(gray.Max)
        .arg(WithTwoDecimals(gray.MeanHundredths()), WithTwoDecimals(gray.DeviationHundredths()));
}

std::optional<imaging::Histograms> CountsOf(const TBitmap& picture)
{
    if (picture.Empty())
        return std::nullopt;
    return imaging::CountLevels(picture.SourceRows());
}

// The truncated mean of a channel's levels, as the contrast stretch takes it.
int TruncatedMean(const imaging::LevelCounts& counts)
{
    const imaging::LevelStatistics statistics = imaging::StatisticsOf(counts);
    return statistics.Pixels ? static_cast<int>(statistics.Sum / statistics.Pixels) : 0;
}

// The highest level the stretch about mean maps to 0 and the lowest it maps
// to 255 (StretchValue), when there is one.
void AddStretchMarkers(std::vector<HistogramChart::Marker>& markers, int mean, const QColor& colour)
{
    const int toBlack = mean / 2;
    const int toWhite = (mean + 256) / 2;
    markers.push_back({toBlack, colour, QStringLiteral("→0")});
    if (toWhite <= 255)
        markers.push_back({toWhite, colour, QStringLiteral("→255")});
}

QCheckBox* NewCheckBox(const QString& caption, QWidget* parent, bool checked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setChecked(checked);
    return box;
}

}  // namespace

HistogramWindow* HistogramWindow::ShowFor(TForm1* form)
{
    HistogramWindow* window = form->findChild<HistogramWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new HistogramWindow(form);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

HistogramWindow::HistogramWindow(TForm1* form) : QWidget(form, Qt::Window), form_(form)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Histogram - %1").arg(Application->Title()));

    GrayShown = NewCheckBox(QStringLiteral("Gray"), this, true);
    RedShown = NewCheckBox(QStringLiteral("Red"), this, true);
    GreenShown = NewCheckBox(QStringLiteral("Green"), this, true);
    BlueShown = NewCheckBox(QStringLiteral("Blue"), this, true);
    Logarithmic = NewCheckBox(QStringLiteral("Logarithmic counts"), this, false);
    SourceChart = new HistogramChart(this);
    SourceStatistics = new QLabel(this);
    ResultChart = new HistogramChart(this);
    ResultStatistics = new QLabel(this);
    for (QLabel* line : {SourceStatistics, ResultStatistics})
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* choices = new QHBoxLayout;
    for (QCheckBox* box : {GrayShown, RedShown, GreenShown, BlueShown, Logarithmic})
        choices->addWidget(box);
    choices->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(SourceChart, 1);
    layout->addWidget(SourceStatistics);
    layout->addWidget(ResultChart, 1);
    layout->addWidget(ResultStatistics);

    const std::pair<QCheckBox*, HistogramChart::Curve> curves[] = {{GrayShown, HistogramChart::GrayCurve},
                                                                   {RedShown, HistogramChart::RedCurve},
                                                                   {GreenShown, HistogramChart::GreenCurve},
                                                                   {BlueShown, HistogramChart::BlueCurve}};
    for (const auto& [box, curve] : curves) {
        connect(box, &QCheckBox::toggled, this, [this, curve](bool shown) {
            SourceChart->SetCurveShown(curve, shown);
            ResultChart->SetCurveShown(curve, shown);
        });
    }
    connect(Logarithmic, &QCheckBox::toggled, this, [this](bool on) {
        SourceChart->SetLogarithmic(on);
        ResultChart->SetLogarithmic(on);
    });

    connect(form->Image1, &TImage::PictureShown, this, [this] { PaneChanged(true); });
    connect(form->Image2, &TImage::PictureShown, this, [this] { PaneChanged(false); });
    connect(PaneOrigins::Of(form), &PaneOrigins::Changed, this, &HistogramWindow::ShowMarks);
    connect(form->ScrollBar1, &QScrollBar::valueChanged, this, &HistogramWindow::ShowMarks);
    connect(form->ScrollBar2, &QScrollBar::valueChanged, this, &HistogramWindow::ShowMarks);
    // A drag of the line is a drag of the scrollbar: the form's handler runs.
    connect(SourceChart, &HistogramChart::ThresholdDragged, form->ScrollBar1, &QScrollBar::setValue);

    resize(560, 520);
    Recount();
}

void HistogramWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

void HistogramWindow::PaneChanged(bool source)
{
    (source ? sourceStale_ : resultStale_) = true;
    if (recountPosted_)
        return;
    recountPosted_ = true;
    QMetaObject::invokeMethod(this, &HistogramWindow::Recount, Qt::QueuedConnection);
}

// A result still being made is waited for whole, as Save waits for it. A
// count that fails (memory, or the result's own failure) is reported, and
// its pane's counts are left out until the pane changes again.
void HistogramWindow::Recount()
{
    recountPosted_ = false;
    const TBitmap& source = form_->Image1->Picture()->Bitmap();
    const TBitmap& result = form_->Image2->Picture()->Bitmap();
    std::optional<std::int64_t> changed;
    Application->Handle([&] {
        if (sourceStale_) {
            source_.reset();
            source_ = CountsOf(source);
        }
        if (resultStale_) {
            result_.reset();
            result_ = CountsOf(result);
        }
        if (source_ && result_ && source.Width() == result.Width() && source.Height() == result.Height())
            changed = imaging::CountChangedPixels(source.SourceRows(), result.SourceRows());
    });
    sourceStale_ = resultStale_ = false;

    SourceStatistics->setText(StatisticsLine(QStringLiteral("source"), source, source_));
    QString resultLine = StatisticsLine(QStringLiteral("result"), result, result_);
    if (changed)
        resultLine += QStringLiteral(" · changed %1").arg(*changed);
    ResultStatistics->setText(resultLine);
    SourceChart->SetHistograms(source_);
    ResultChart->SetHistograms(result_);
    ShowMarks();
}

void HistogramWindow::ShowMarks()
{
    SourceChart->SetThreshold(source_ ? std::optional<int>(form_->ScrollBar1->value()) : std::nullopt);

    std::vector<HistogramChart::Marker> markers;
    std::optional<HistogramChart::Arrow> shift;
    if (source_ && result_) {
        switch (PaneOrigins::Of(form_)->ResultOperation()) {
        case PaneOrigins::Operation::ColourContrast:
            AddStretchMarkers(markers, TruncatedMean(source_->Red), QColor(220, 40, 40));
            AddStretchMarkers(markers, TruncatedMean(source_->Green), QColor(30, 160, 50));
            AddStretchMarkers(markers, TruncatedMean(source_->Blue), QColor(40, 80, 230));
            break;
        case PaneOrigins::Operation::GrayContrast:
            AddStretchMarkers(markers, TruncatedMean(source_->Gray), QColor(40, 40, 40));
            break;
        case PaneOrigins::Operation::Brightness: {
            const int offset = form_->ScrollBar2->value();
            const int from = TruncatedMean(source_->Gray);
            shift = HistogramChart::Arrow{from, std::clamp(from + offset, 0, 255),
                                          QStringLiteral("%1%2").arg(offset > 0 ? "+" : "").arg(offset)};
            break;
        }
        default:
            break;
        }
    }
    SourceChart->SetMarkers(std::move(markers));
    ResultChart->SetArrow(shift);
}
