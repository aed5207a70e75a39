/*
 * Draws up to four 256-level histograms (gray, red, green, blue) as lines over labelled axes,
 * together with optional markers, an arrow and a draggable threshold bar. Each setter stores its
 * state and calls RepaintSoon, which starts a single-shot timer, so a burst of changes schedules
 * one update no sooner than a frame after the last paint began. Plot gives the area inside margins
 * fitted to the font, and XOfLevel, LevelAt and YIn map levels and counts to pixels and back for
 * painting, tooltips and the drag. A left press near the threshold starts a drag that emits
 * ThresholdDragged for each new level until release.
 */
#include "app/HistogramChart.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// How far from the threshold line, in pixels, a press takes hold of it.
constexpr double GripDistance = 5;
// The length of a tick mark, and the room between a mark and its label.
constexpr double TickLength = 3;
// Also used with TickLength to place the count labels to the left of the plot and the level labels
// below it.
constexpr double LabelGap = 2;
// The most steps the count scale is divided into.
constexpr int MostCountSteps = 4;

// Any curve number other than the three colour curves gives the gray counts; the loops over curves
// 0 to 3 rely on this.
const imaging::LevelCounts& CountsOf(const imaging::Histograms& histograms, int curve)
{
    switch (curve) {
    case HistogramChart::RedCurve:
        return histograms.Red;
    case HistogramChart::GreenCurve:
        return histograms.Green;
    case HistogramChart::BlueCurve:
        return histograms.Blue;
    default:
        return histograms.Gray;
    }
}

// Colours follow the same numbering as CountsOf, with near-black for any curve that is not red,
// green or blue.
QColor ColourOf(int curve)
{
    switch (curve) {
    case HistogramChart::RedCurve:
        return QColor(220, 40, 40);
    case HistogramChart::GreenCurve:
        return QColor(30, 160, 50);
    case HistogramChart::BlueCurve:
        return QColor(40, 80, 230);
    default:
        return QColor(40, 40, 40);
    }
}

// QT_TRANSLATE_NOOP only marks these texts for translation in the HistogramChart context;
// ReadoutAt passes the returned text through tr when it builds the readout.
const char* NameOf(int curve)
{
    switch (curve) {
    case HistogramChart::RedCurve:
        return QT_TRANSLATE_NOOP("HistogramChart", "red %1");
    case HistogramChart::GreenCurve:
        return QT_TRANSLATE_NOOP("HistogramChart", "green %1");
    case HistogramChart::BlueCurve:
        return QT_TRANSLATE_NOOP("HistogramChart", "blue %1");
    default:
        return QT_TRANSLATE_NOOP("HistogramChart", "gray %1");
    }
}

// A line one device pixel wide, at any screen scale, is drawn line by line;
// a wider one (a pen one point wide on a screen of scale 2) is outlined and
// filled, many times slower.
QPen DevicePixelPen(const QColor& colour)
{
    QPen pen(colour, 1);
    pen.setCosmetic(true);
    return pen;
}

// The least step of 1, 2 or 5 times a power of ten that reaches tallest in
// at most steps steps.
std::uint64_t CountStep(std::uint64_t tallest, int steps)
{
    // Tries 1, 2 and 5 times each power of ten in turn. Example: tallest 730 in 4 steps: 400 <
    // 730, but 2·100·4 = 800 ≥ 730, so the step is 200. A tallest of 0 returns 1 at once.
    for (std::uint64_t power = 1;; power *= 10)
        for (const std::uint64_t factor : {1, 2, 5})
            if (factor * power * static_cast<std::uint64_t>(steps) >= tallest)
                return factor * power;
}

// A count in at most a few characters, exactly: 1500 as "1.5k", 2000000 as
// "2M" (the scale marks round counts only).
QString CountLabel(std::uint64_t count)
{
    // Tries the largest unit first; a count below 1000 is printed whole.
    const std::pair<std::uint64_t, char> units[] = {{1'000'000'000, 'G'}, {1'000'000, 'M'}, {1'000, 'k'}};
    for (const auto& [unit, suffix] : units) {
        if (count < unit)
            continue;
        QString label = QString::number(count / unit);
        if (const std::uint64_t rest = count % unit) {
            // The remainder is padded to the unit's digit count minus one, then its trailing zeros
            // are dropped. Example: 1050 gives rest 50, padded to "050", chopped to "05", so
            // "1.05k"; 1500 gives "1.5k".
            QString digits = QString::number(rest).rightJustified(QString::number(unit).size() - 1, QLatin1Char('0'));
            while (digits.endsWith(QLatin1Char('0')))
                digits.chop(1);
            label += QLatin1Char('.') + digits;
        }
        return label + QLatin1Char(suffix);
    }
    return QString::number(count);
}

}  // namespace

HistogramChart::HistogramChart(QWidget* parent) : QWidget(parent)
{
    // Mouse tracking delivers moves with no button held, so the resize cursor near the threshold
    // and a visible readout follow the mouse.
    setMinimumSize(280, 120);
    setMouseTracking(true);
    // The margins must be set before the first paint; event refits them whenever the font changes.
    FitMarginsToFont();
    repaint_.setSingleShot(true);
    // qOverload selects the no-argument update, so each timeout repaints the whole widget.
    connect(&repaint_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

// A timer that has never started, before the first paint, counts as a full frame already waited
// and gives 0. Example: a paint that began 5 ms ago gives FrameMilliseconds − 5, and one that
// began a frame or more ago gives 0.
int HistogramChart::UntilAFrameAfter(const QElapsedTimer& since)
{
    const qint64 waited = since.isValid() ? since.elapsed() : FrameMilliseconds;
    return static_cast<int>(std::max<qint64>(0, FrameMilliseconds - waited));
}

void HistogramChart::RepaintSoon()
{
    // While the timer is pending, further changes add nothing: the update it triggers draws the
    // latest state anyway.
    if (!repaint_.isActive())
        repaint_.start(UntilAFrameAfter(sincePaint_));
}

void HistogramChart::SetHistograms(const std::optional<imaging::Histograms>& histograms)
{
    histograms_ = histograms;
    RepaintSoon();
}

void HistogramChart::SetCurveShown(Curve curve, bool shown)
{
    // shown_ is indexed by the curve's number, so Curve values must lie in 0 to 3, as the painting
    // loops expect.
    shown_[curve] = shown;
    RepaintSoon();
}

void HistogramChart::SetLogarithmic(bool logarithmic)
{
    logarithmic_ = logarithmic;
    RepaintSoon();
}

void HistogramChart::SetMarkers(std::vector<Marker> markers)
{
    markers_ = std::move(markers);
    RepaintSoon();
}

void HistogramChart::SetArrow(std::optional<Arrow> arrow)
{
    arrow_ = std::move(arrow);
    RepaintSoon();
}

void HistogramChart::SetThreshold(std::optional<int> level)
{
    threshold_ = level;
    RepaintSoon();
}

QRectF HistogramChart::Plot() const
{
    // Subtracting the margins shrinks the widget's rectangle on all four sides.
    return QRectF(rect()) - margins_;
}

// Room on the left for the widest count label, below for the level labels,
// on the right for half of "255", and above for the markers' labels.
void HistogramChart::FitMarginsToFont()
{
    const QFontMetricsF metrics(font());
    // The top margin is a fixed 18 pixels, the room where marker, arrow and threshold labels are
    // drawn at plot.top() − 4.
    margins_ = QMarginsF(metrics.horizontalAdvance(QStringLiteral("888.8M")) + TickLength + LabelGap, 18,
                         metrics.horizontalAdvance(QStringLiteral("255")) / 2 + 2,
                         TickLength + LabelGap + metrics.height());
}

std::uint64_t HistogramChart::TallestCount() const
{
    std::uint64_t tallest = 0;
    // Only the curves shown count, so hiding the tallest curve rescales the others to fill the
    // height; with no histograms or no curve shown the result is 0.
    if (histograms_)
        for (int curve = 0; curve < 4; ++curve)
            if (shown_[curve])
                for (const std::uint64_t count : CountsOf(*histograms_, curve))
                    tallest = std::max(tallest, count);
    return tallest;
}

double HistogramChart::Scaled(std::uint64_t count) const
{
    // log1p maps a count of 0 to 0 and keeps every value finite; for example 9999 becomes about
    // 9.21.
    return logarithmic_ ? std::log1p(static_cast<double>(count)) : static_cast<double>(count);
}

double HistogramChart::YOfCount(std::uint64_t count) const
{
    const std::uint64_t tallest = TallestCount();
    // With a tallest count of 0, every count sits on the bottom edge instead of being divided by
    // zero.
    return tallest ? YIn(Plot(), Scaled(tallest), count) : Plot().bottom();
}

double HistogramChart::YIn(const QRectF& plot, double scaledTallest, std::uint64_t count) const
{
    // Callers must pass a nonzero scaledTallest. Example: bottom 200, height 100, linear tallest
    // 800: a count of 200 lies at 200 − 100·200/800 = 175.
    return plot.bottom() - plot.height() * Scaled(count) / scaledTallest;
}

// Linear: every step of a round size from 0, as many steps as the height
// has room for. Logarithmic: 0, 1 and the powers of ten, each kept only when
// it lies a line of text above the one kept before it.
std::vector<HistogramChart::CountTick> HistogramChart::CountTicks() const
{
    const std::uint64_t tallest = TallestCount();
    if (!tallest)
        return {};
    const QRectF plot = Plot();
    const double line = QFontMetricsF(font()).height();
    // 0 is always the first tick, on the plot's bottom edge.
    std::vector<std::uint64_t> counts{0};
    if (logarithmic_) {
        // Tries 1, 10, 100 and so on up to tallest, keeping a power only when it lies at least a
        // text line above the tick kept before it.
        for (std::uint64_t count = 1; count <= tallest; count *= 10)
            if (YIn(plot, Scaled(tallest), counts.back()) - YIn(plot, Scaled(tallest), count) >= line)
                counts.push_back(count);
    } else {
        const int steps = std::clamp(static_cast<int>(plot.height() / (2 * line)), 1, MostCountSteps);
        const std::uint64_t step = CountStep(tallest, steps);
        for (std::uint64_t count = step; count <= tallest; count += step)
            counts.push_back(count);
    }
    std::vector<CountTick> ticks;
    for (const std::uint64_t count : counts)
        ticks.push_back({count, CountLabel(count)});
    return ticks;
}

QString HistogramChart::ReadoutAt(double x) const
{
    const QRectF plot = Plot();
    // An empty text outside the plot or without histograms makes ShowReadout hide the tooltip.
    if (!histograms_ || x < plot.left() || x >= plot.right())
        return {};
    const int level = LevelAt(x);
    QString text = tr("level %1").arg(level);
    for (int curve = 0; curve < 4; ++curve)
        if (shown_[curve])
            text += QStringLiteral(" · ") + tr(NameOf(curve)).arg(CountsOf(*histograms_, curve)[level]);
    return text;
}

void HistogramChart::ShowReadout(const QPoint& pos, const QPoint& globalPos)
{
    const QString text = ReadoutAt(pos.x());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPos, text, this);
}

bool HistogramChart::event(QEvent* event)
{
    // After refitting the margins the event still goes on to QWidget, so the font change is
    // handled as usual.
    if (event->type() == QEvent::FontChange)
        FitMarginsToFont();
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        ShowReadout(help->pos(), help->globalPos());
        // Returning true consumes the event, so the readout is shown in place of any tooltip text
        // set on the widget.
        return true;
    }
    return QWidget::event(event);
}

// The level axis's marks and labels below the plot; the count scale's at
// its left, each with a faint line across.
void HistogramChart::DrawAxes(QPainter& painter)
{
    const QRectF plot = Plot();
    const QFontMetricsF metrics(font());
    const QColor mark = palette().color(QPalette::Mid);
    const QColor text = palette().color(QPalette::Text);
    for (const int level : LevelTicks) {
        const double x = XOfLevel(level);
        painter.setPen(DevicePixelPen(mark));
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + TickLength));
        const QString label = QString::number(level);
        const double width = metrics.horizontalAdvance(label);
        painter.setPen(text);
        // Each label is centred on its mark, in a box as wide as the label itself.
        painter.drawText(QRectF(x - width / 2, plot.bottom() + TickLength + LabelGap, width, metrics.height()),
                         Qt::AlignCenter, label);
    }
    QColor across = mark;
    across.setAlpha(60);
    // The count labels are right-aligned to end TickLength + LabelGap left of the plot, clear of
    // their marks.
    const double labelWidth = plot.left() - TickLength - LabelGap;
    const double tallest = Scaled(TallestCount());
    for (const CountTick& tick : CountTicks()) {
        const double y = YIn(plot, tallest, tick.Count);
        painter.setPen(DevicePixelPen(mark));
        painter.drawLine(QPointF(plot.left() - TickLength, y), QPointF(plot.left(), y));
        // No faint line is drawn for 0, since it would lie on the frame's bottom edge.
        if (tick.Count) {
            painter.setPen(DevicePixelPen(across));
            painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        painter.setPen(text);
        painter.drawText(QRectF(0, y - metrics.height() / 2, labelWidth, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, tick.Label);
    }
}

double HistogramChart::XOfLevel(int level) const
{
    const QRectF plot = Plot();
    // Each level owns a strip of width/256 and is drawn at the strip's middle. Example: left 40,
    // width 512: level 0 is at 41 and level 255 at 40 + 255.5·2 = 551.
    return plot.left() + (level + 0.5) * plot.width() / 256;
}

int HistogramChart::LevelAt(double x) const
{
    const QRectF plot = Plot();
    // The inverse of XOfLevel, floored and clamped, so points at or beyond either edge give 0 or
    // 255. Example: left 40, width 512, x 41 gives floor(1·256/512) = 0.
    return std::clamp(static_cast<int>(std::floor((x - plot.left()) * 256 / plot.width())), 0, 255);
}

bool HistogramChart::NearThreshold(double x) const
{
    // Holds within GripDistance pixels on either side of the bar, and never holds while there is
    // no threshold.
    return threshold_ && std::abs(x - XOfLevel(*threshold_)) <= GripDistance;
}

void HistogramChart::paintEvent(QPaintEvent*)
{
    // The clock restarts as painting begins, so RepaintSoon measures the next frame from this
    // paint.
    sincePaint_.start();
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const QRectF plot = Plot();
    painter.setPen(DevicePixelPen(palette().color(QPalette::Mid)));
    painter.drawRect(plot);
    DrawAxes(painter);
    // Without histograms only the frame and the axes are drawn; markers, arrow and threshold are
    // skipped too.
    if (!histograms_)
        return;

    // The tallest count of the curves shown fills the height.
    painter.setRenderHint(QPainter::Antialiasing);
    // The positive check skips the curves when every shown count is 0 or no curve is shown, where
    // YIn would divide by zero.
    if (const double tallest = Scaled(TallestCount()); tallest > 0) {
        for (int curve = 0; curve < 4; ++curve) {
            if (!shown_[curve])
                continue;
            const imaging::LevelCounts& counts = CountsOf(*histograms_, curve);
            QPolygonF line(256);
            for (int level = 0; level < 256; ++level)
                line[level] = QPointF(XOfLevel(level), YIn(plot, tallest, counts[level]));
            painter.setPen(DevicePixelPen(ColourOf(curve)));
            painter.drawPolyline(line);
        }
    }

    for (const Marker& marker : markers_) {
        const double x = XOfLevel(marker.Level);
        painter.setPen(QPen(marker.Colour, 1, Qt::DashLine));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        // Marker labels sit just above the plot, in the top margin.
        painter.drawText(QPointF(x + 2, plot.top() - 4), marker.Label);
    }
    if (arrow_) {
        const double from = XOfLevel(arrow_->From), to = XOfLevel(arrow_->To);
        const double y = plot.top() + 10;
        // The head's two strokes point back toward From, so the arrow points at To whichever way
        // it runs.
        const double head = to >= from ? -6 : 6;
        painter.setPen(QPen(palette().color(QPalette::Text), 1.5));
        painter.drawLine(QPointF(from, y), QPointF(to, y));
        painter.drawLine(QPointF(to, y), QPointF(to + head, y - 4));
        painter.drawLine(QPointF(to, y), QPointF(to + head, y + 4));
        painter.drawText(QPointF(std::min(from, to), plot.top() - 4), arrow_->Label);
    }
    if (threshold_) {
        // A filled rectangle: a line this tall would be drawn row by row on
        // Qt's worker threads, with the window's thread waiting for them.
        const double x = XOfLevel(*threshold_);
        const QColor colour(230, 120, 0);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // Antialiasing is off and the rectangle is rounded to whole pixels, so the 2-pixel bar
        // stays sharp.
        painter.fillRect(QRectF(x - 1, plot.top(), 2, plot.height()).toRect(), colour);
        painter.setPen(colour);
        painter.drawText(QPointF(x + 3, plot.top() - 4), QString::number(*threshold_));
    }
}

void HistogramChart::mousePressEvent(QMouseEvent* event)
{
    // Only a left press within the grip distance arms the drag; every other press does nothing
    // here.
    if (event->button() == Qt::LeftButton && NearThreshold(event->position().x()))
        dragging_ = true;
}

void HistogramChart::mouseMoveEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    // The readout follows the mouse only once a tooltip is already showing; otherwise it waits for
    // the next ToolTip event.
    if (QToolTip::isVisible())
        ShowReadout(event->position().toPoint(), event->globalPosition().toPoint());
    if (dragging_) {
        const int level = LevelAt(x);
        // The chart does not move its own bar: it only emits, and the bar moves when a receiver
        // calls SetThreshold. The comparison with the optional also emits while no threshold is
        // set.
        if (level != threshold_)
            emit ThresholdDragged(level);
        // Returning early keeps the cursor unchanged for the whole drag.
        return;
    }
    if (NearThreshold(x))
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}

void HistogramChart::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing the left button ends the drag, wherever the mouse is.
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}
