#pragma once

#include "imaging/Counting.h"

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

// One pane's histograms drawn as curves over the levels 0..255: gray, red,
// green and blue, each shown or hidden, counts on a linear or a logarithmic
// scale. Over them: markers at levels, an arrow from one level to another,
// and a threshold line that a drag moves.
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

signals:
    // While the threshold line is dragged, each new level it reaches.
    void ThresholdDragged(int level);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF Plot() const;
    bool NearThreshold(double x) const;
    // Asks for a paint, at most one a frame: a slider dragged at hundreds
    // of steps a second moves the line as often as a screen shows it.
    void RepaintSoon();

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
