#pragma once

#include "imaging/Counting.h"

#include <QColor>
#include <QElapsedTimer>
#include <QMarginsF>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

// One pane's histograms drawn as curves over the levels 0..255: gray, red,
// green and blue, each shown or hidden, counts on a linear or a logarithmic
// scale, with a level axis below and a count scale on the left. Over them:
// markers at levels, an arrow from one level to another, and a threshold
// line that a drag moves. Hovering shows the level under the mouse and each
// shown curve's count there in a tooltip that follows the mouse.
class HistogramChart : public QWidget {
    Q_OBJECT
public:
    enum Curve { GrayCurve, RedCurve, GreenCurve, BlueCurve };

    // A screen shows about 60 frames a second: the chart is painted, and
    // the histogram window counts, at most once a frame.
    static constexpr qint64 FrameMilliseconds = 16;
    // Milliseconds until a frame has passed since since (none when it was
    // never started).
    static int UntilAFrameAfter(const QElapsedTimer& since);

    struct Marker {
        int Level;
        QColor Colour;
        QString Label;
    };
    struct Arrow {
        int From, To;
        QString Label;
    };

    explicit HistogramChart(QWidget* parent);

    // Nothing for an empty pane.
    void SetHistograms(const std::optional<imaging::Histograms>& histograms);
    const std::optional<imaging::Histograms>& Histograms() const { return histograms_; }
    void SetCurveShown(Curve curve, bool shown);
    void SetLogarithmic(bool logarithmic);
    void SetMarkers(std::vector<Marker> markers);
    const std::vector<Marker>& Markers() const { return markers_; }
    void SetArrow(std::optional<Arrow> arrow);
    const std::optional<Arrow>& ShownArrow() const { return arrow_; }
    // The level of the threshold line; none hides it.
    void SetThreshold(std::optional<int> level);
    std::optional<int> Threshold() const { return threshold_; }

    // The x of a level's middle, and the level under an x (clamped).
    double XOfLevel(int level) const;
    int LevelAt(double x) const;
    // Where the curves are drawn: the level axis runs along its bottom, the
    // count scale along its left.
    QRectF Plot() const;

    // The levels the axis marks.
    static constexpr std::array<int, 5> LevelTicks{0, 64, 128, 192, 255};
    // The counts the scale marks, from 0 up to the tallest count of the
    // curves shown, each at least a line of text above the one below it;
    // none without counts or curves.
    struct CountTick {
        std::uint64_t Count;
        QString Label;  // "0", "500", "1.5k", "2M"
    };
    std::vector<CountTick> CountTicks() const;
    // The y of a count on the scale (the tallest count shown at the top).
    double YOfCount(std::uint64_t count) const;
    // "level 128 · gray 1234 · red 56 · green 78 · blue 90": the level under
    // x and the count of each curve shown there; empty off the plot or
    // without counts.
    QString ReadoutAt(double x) const;

signals:
    // While the threshold line is dragged, each new level it reaches.
    void ThresholdDragged(int level);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::uint64_t TallestCount() const;
    // A count as its height on the scale: itself, or its logarithm.
    double Scaled(std::uint64_t count) const;
    // The y of count in plot, a scaled count of scaledTallest (above 0) at
    // its top.
    double YIn(const QRectF& plot, double scaledTallest, std::uint64_t count) const;
    void FitMarginsToFont();
    void ShowReadout(const QPoint& pos, const QPoint& globalPos);
    void DrawAxes(QPainter& painter);
    bool NearThreshold(double x) const;
    // Asks for a paint, at most one a frame: a slider dragged at hundreds
    // of steps a second moves the line as often as a screen shows it.
    void RepaintSoon();

    QMarginsF margins_;  // around the plot
    QTimer repaint_;
    QElapsedTimer sincePaint_;

    std::optional<imaging::Histograms> histograms_;
    std::array<bool, 4> shown_{true, true, true, true};
    bool logarithmic_ = false;
    std::vector<Marker> markers_;
    std::optional<Arrow> arrow_;
    std::optional<int> threshold_;
    bool dragging_ = false;
};
