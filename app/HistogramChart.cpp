#include "app/HistogramChart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

// How far from the threshold line, in pixels, a press takes hold of it.
constexpr double GripDistance = 5;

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

}  // namespace

HistogramChart::HistogramChart(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(280, 120);
    setMouseTracking(true);
    repaint_.setSingleShot(true);
    connect(&repaint_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

int HistogramChart::UntilAFrameAfter(const QElapsedTimer& since)
{
    const qint64 waited = since.isValid() ? since.elapsed() : FrameMilliseconds;
    return static_cast<int>(std::max<qint64>(0, FrameMilliseconds - waited));
}

void HistogramChart::RepaintSoon()
{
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
    return QRectF(rect()).adjusted(8, 18, -8, -6);
}

double HistogramChart::XOfLevel(int level) const
{
    const QRectF plot = Plot();
    return plot.left() + (level + 0.5) * plot.width() / 256;
}

int HistogramChart::LevelAt(double x) const
{
    const QRectF plot = Plot();
    return std::clamp(static_cast<int>(std::floor((x - plot.left()) * 256 / plot.width())), 0, 255);
}

bool HistogramChart::NearThreshold(double x) const
{
    return threshold_ && std::abs(x - XOfLevel(*threshold_)) <= GripDistance;
}

void HistogramChart::paintEvent(QPaintEvent*)
{
    sincePaint_.start();
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const QRectF plot = Plot();
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(plot);
    if (!histograms_)
        return;

    // The tallest count of the curves shown fills the height.
    const auto scaled = [this](std::uint64_t count) {
        return logarithmic_ ? std::log1p(static_cast<double>(count)) : static_cast<double>(count);
    };
    double tallest = 0;
    for (int curve = 0; curve < 4; ++curve)
        if (shown_[curve])
            for (std::uint64_t count : CountsOf(*histograms_, curve))
                tallest = std::max(tallest, scaled(count));
    painter.setRenderHint(QPainter::Antialiasing);
    if (tallest > 0) {
        for (int curve = 0; curve < 4; ++curve) {
            if (!shown_[curve])
                continue;
            const imaging::LevelCounts& counts = CountsOf(*histograms_, curve);
            QPolygonF line(256);
            for (int level = 0; level < 256; ++level)
                line[level] = QPointF(XOfLevel(level), plot.bottom() - plot.height() * scaled(counts[level]) / tallest);
            // A pen one pixel wide is drawn line by line; a wider one is
            // outlined and filled, many times slower.
            painter.setPen(QPen(ColourOf(curve), 1));
            painter.drawPolyline(line);
        }
    }

    for (const Marker& marker : markers_) {
        const double x = XOfLevel(marker.Level);
        painter.setPen(QPen(marker.Colour, 1, Qt::DashLine));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.drawText(QPointF(x + 2, plot.top() - 4), marker.Label);
    }
    if (arrow_) {
        const double from = XOfLevel(arrow_->From), to = XOfLevel(arrow_->To);
        const double y = plot.top() + 10;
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
        painter.fillRect(QRectF(x - 1, plot.top(), 2, plot.height()).toRect(), colour);
        painter.setPen(colour);
        painter.drawText(QPointF(x + 3, plot.top() - 4), QString::number(*threshold_));
    }
}

void HistogramChart::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && NearThreshold(event->position().x()))
        dragging_ = true;
}

void HistogramChart::mouseMoveEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    if (dragging_) {
        const int level = LevelAt(x);
        if (level != threshold_)
            emit ThresholdDragged(level);
        return;
    }
    if (NearThreshold(x))
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}

void HistogramChart::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}
