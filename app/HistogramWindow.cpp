#include "app/HistogramWindow.h"

#include "app/ControlTexts.h"
#include "app/PaneOrigins.h"
#include "app/SourceLevels.h"
#include "app/TForm1.h"

#include "imaging/Threads.h"
#include "platform/Exception.h"
#include "platform/TApplication.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

namespace {

// Hundredths as a number with two decimals: 12741 as 127.41.
QString WithTwoDecimals(std::int64_t hundredths)
{
    return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

// "source 300 × 200 · gray min 3 max 251 mean 127.41 sd 73.02", or
// "source empty"; pane is the pane's name, translated.
QString StatisticsLine(const QString& pane, const QSize& size, const std::optional<imaging::Histograms>& counts)
{
    if (size.isEmpty() || !counts) {
        //: %1 is the pane, "source" or "result"
        return HistogramWindow::tr("%1 empty").arg(pane);
    }
    const imaging::LevelStatistics gray = imaging::StatisticsOf(counts->Gray);
    //: %1 is the pane, "source" or "result"; %2 × %3 its size; then its gray levels' least, greatest, mean and
    //: standard deviation
    return HistogramWindow::tr("%1 %2 × %3 · gray min %4 max %5 mean %6 sd %7")
        .arg(pane)
        .arg(size.width())
        .arg(size.height())
        .arg(gray.Min)
        .arg(gray.Max)
        .arg(WithTwoDecimals(gray.MeanHundredths()), WithTwoDecimals(gray.DeviationHundredths()));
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

// The two images, top above bottom, in 32-bit pixels; raises "Out of system
// resources" when the image cannot be had.
QImage Stacked(const QImage& top, const QImage& bottom)
{
    const QImage parts[] = {top.convertToFormat(QImage::Format_RGB32), bottom.convertToFormat(QImage::Format_RGB32)};
    QImage stacked(std::max(parts[0].width(), parts[1].width()), parts[0].height() + parts[1].height(),
                   QImage::Format_RGB32);
    if (top.isNull() || bottom.isNull() || parts[0].isNull() || parts[1].isNull() || stacked.isNull())
        throw OutOfResources();
    stacked.fill(Qt::white);
    int y = 0;
    for (const QImage& part : parts)
        for (int row = 0; row < part.height(); ++row, ++y)
            std::memcpy(stacked.scanLine(y), part.constScanLine(row), part.bytesPerLine());
    stacked.setDevicePixelRatio(top.devicePixelRatio());
    return stacked;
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

HistogramWindow::HistogramWindow(TForm1* form)
    : QWidget(form, Qt::Window), form_(form), sourceLevels_(SourceLevels::Of(form->Image1))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Histogram - %1").arg(Application->Title()));

    GrayShown = NewCheckBox(tr("Gray"), this, true);
    RedShown = NewCheckBox(tr("Red"), this, true);
    GreenShown = NewCheckBox(tr("Green"), this, true);
    BlueShown = NewCheckBox(tr("Blue"), this, true);
    Logarithmic = NewCheckBox(tr("Logarithmic counts"), this, false);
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
        connect(box, &QCheckBox::toggled, this, [this, shownCurve = curve](bool shown) {
            SourceChart->SetCurveShown(shownCurve, shown);
            ResultChart->SetCurveShown(shownCurve, shown);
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

    ControlTexts::Explain(*this);
    recount_.setSingleShot(true);
    connect(&recount_, &QTimer::timeout, this, &HistogramWindow::Recount);
    resize(560, 520);
    Recount();
}

// Ctrl+C here is this window's copy: taken before any shortcut of the
// program's, which would otherwise copy a pane.
bool HistogramWindow::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void HistogramWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else if (event->matches(QKeySequence::Copy))
        Application->Handle([this] { CopyToClipboard(); });
    else
        QWidget::keyPressEvent(event);
}

void HistogramWindow::CopyToClipboard()
{
    auto data = std::make_unique<QMimeData>();
    data->setText(SourceStatistics->text() + QLatin1Char('\n') + ResultStatistics->text() + QLatin1Char('\n'));
    data->setImageData(Stacked(SourceChart->grab().toImage(), ResultChart->grab().toImage()));
    QGuiApplication::clipboard()->setMimeData(data.release());
}

HistogramWindow::~HistogramWindow()
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    asked_.notify_one();
    if (counter_.joinable())
        counter_.join();
}

void HistogramWindow::WaitUntilCounted()
{
    while (recountPosted_ || shownGeneration_ != generation_)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// At most one count is asked for a frame: the counts of a slider dragged at
// hundreds of steps a second change as often as a screen shows them.
void HistogramWindow::PaneChanged(bool source)
{
    (source ? sourceStale_ : resultStale_) = true;
    ++generation_;
    if (source)
        ++sourcePictures_;
    if (recountPosted_)
        return;
    recountPosted_ = true;
    recount_.start(HistogramChart::UntilAFrameAfter(sinceRecount_));
}

// The count is handed to the counting thread, started the first time. When
// it cannot be started, the panes are counted here and now.
void HistogramWindow::Recount()
{
    recountPosted_ = false;
    sinceRecount_.start();
    Count count{form_->Image1->Picture()->Bitmap(), form_->Image2->Picture()->Bitmap(), sourceStale_, resultStale_,
                counts_, generation_, sourcePictures_};
    if (!counter_.joinable()) {
        try {
            counter_ = imaging::StartThread([this] { CountInBackground(); });
        } catch (...) {
            // Counted here.
        }
    }
    if (!counter_.joinable()) {
        std::exception_ptr failure;
        try {
            CountPanes(count.Source, count.Result, count.CountSource, count.CountResult, count.Counts,
                       [] { return false; });
        } catch (...) {
            failure = std::current_exception();
        }
        ShowCounts(count.Generation, count.Counts, failure);
        return;
    }
    std::optional<Count> superseded(std::move(count));
    {
        const std::lock_guard lock(mutex_);
        next_.swap(superseded);
    }
    asked_.notify_one();
}

// A count goes on to its end when the result changes: while a slider is
// dragged, the charts show the newest counts as often as they can be made,
// each followed by the count of the panes as they are by then. Another
// source picture stops it: nothing of the old one is worth finishing, and
// its memory goes back at once.
void HistogramWindow::CountInBackground()
{
    imaging::RunThisThreadInIdleTimeOnly();
    for (;;) {
        std::optional<Count> count;
        {
            std::unique_lock lock(mutex_);
            asked_.wait(lock, [this] { return closing_ || next_; });
            if (closing_)
                return;
            count.swap(next_);
        }
        const int generation = count->Generation;
        std::exception_ptr failure;
        try {
            const auto superseded = [this, picture = count->SourcePicture] {
                return closing_ || sourcePictures_ != picture;
            };
            TakeSourceLevels(*count, superseded);
            CountPanes(count->Source, count->Result, count->CountSource, count->CountResult, count->Counts,
                       superseded);
        } catch (const CountSuperseded&) {
            continue;
        } catch (...) {
            failure = std::current_exception();
        }
        try {
            QMetaObject::invokeMethod(
                this, [this, generation, counts = count->Counts, failure] { ShowCounts(generation, counts, failure); },
                Qt::QueuedConnection);
        } catch (...) {
            // No memory to hand the counts over: the next change counts again.
        }
    }
}

// The source pane's levels are counted once, for the stretches and for this
// window alike; they are counted here only when that count is not made.
void HistogramWindow::TakeSourceLevels(Count& count, const std::function<bool()>& superseded)
{
    if (!count.CountSource)
        return;
    if (std::optional<imaging::Histograms> levels = sourceLevels_->CountedLevels(count.Source, superseded)) {
        count.Counts.Source = std::move(levels);
        count.CountSource = false;
    }
}

// A count that fails (memory, or the result's own failure) is reported, and
// its pane's counts are left out until the pane changes again.
void HistogramWindow::ShowCounts(int generation, const PaneCounts& counts, const std::exception_ptr& failure)
{
    if (generation <= shownGeneration_)
        return;
    shownGeneration_ = generation;
    // Once the counts of the panes as they are now are shown, nothing is
    // left to count again.
    if (generation == generation_)
        sourceStale_ = resultStale_ = false;
    counts_ = counts;
    if (failure)
        Application->Handle([&] { std::rethrow_exception(failure); });

    SourceStatistics->setText(StatisticsLine(tr("source"), counts_.SourceSize, counts_.Source));
    QString resultLine = StatisticsLine(tr("result"), counts_.ResultSize, counts_.Result);
    if (counts_.Changed) {
        //: %1 is the number of pixels that differ between the source and the result
        resultLine += QStringLiteral(" · ") + tr("changed %1").arg(*counts_.Changed);
    }
    ResultStatistics->setText(resultLine);
    SourceChart->SetHistograms(counts_.Source);
    ResultChart->SetHistograms(counts_.Result);
    ShowMarks();
}

void HistogramWindow::ShowMarks()
{
    SourceChart->SetThreshold(counts_.Source ? std::optional<int>(form_->ScrollBar1->value()) : std::nullopt);

    // The marks tell what the result's step did to the source's levels,
    // while the source pane holds the picture it was made from.
    std::vector<HistogramChart::Marker> markers;
    std::optional<HistogramChart::Arrow> shift;
    const std::optional<imaging::Histograms>& source = counts_.Source;
    const std::optional<Step> step = PaneOrigins::Of(form_)->StepOnShownSource();
    if (source && counts_.Result && step) {
        using enum imaging::OperationId;
        const imaging::Operation* made = step->Operation;
        if (made == &imaging::OperationOf(Contrast)) {
            const std::array<int, 3> means = made->MeansOf(*source);  // blue, green, red
            AddStretchMarkers(markers, means[2], QColor(220, 40, 40));
            AddStretchMarkers(markers, means[1], QColor(30, 160, 50));
            AddStretchMarkers(markers, means[0], QColor(40, 80, 230));
        } else if (made == &imaging::OperationOf(GrayContrast)) {
            AddStretchMarkers(markers, made->MeansOf(*source)[0], QColor(40, 40, 40));
        } else if (made == &imaging::OperationOf(Brightness)) {
            // From the mean gray level, as the gray stretch takes it.
            const int from = imaging::OperationOf(GrayContrast).MeansOf(*source)[0];
            const int offset = step->Value;
            shift = HistogramChart::Arrow{from, std::clamp(from + offset, 0, 255),
                                          QStringLiteral("%1%2").arg(offset > 0 ? "+" : "").arg(offset)};
        }
    }
    SourceChart->SetMarkers(std::move(markers));
    ResultChart->SetArrow(shift);
}
