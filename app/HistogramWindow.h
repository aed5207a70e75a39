#pragma once

#include "app/HistogramChart.h"

#include <QCheckBox>
#include <QLabel>
#include <QWidget>

#include <optional>

class TForm1;
class TImage;

// A window of its own with the histograms of both panes, the source above
// and the result below, each with one line of statistics under it. It
// follows both panes; on the source's chart it shows the binarize threshold
// (a line that a drag moves, and ScrollBar1 with it) and, after a contrast
// stretch, the levels it mapped to 0 and 255; after a brightness change, the
// shift on the result's chart. One per window.
class HistogramWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the form's histogram window, or brings it to the front.
    static HistogramWindow* ShowFor(TForm1* form);

    QCheckBox* GrayShown;
    QCheckBox* RedShown;
    QCheckBox* GreenShown;
    QCheckBox* BlueShown;
    QCheckBox* Logarithmic;
    HistogramChart* SourceChart;
    QLabel* SourceStatistics;
    HistogramChart* ResultChart;
    QLabel* ResultStatistics;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit HistogramWindow(TForm1* form);

    // Counts again what changed, once the events that changed it are over:
    // a step that changes both panes is counted once.
    void PaneChanged(bool source);
    void Recount();
    void ShowMarks();

    TForm1* form_;
    bool sourceStale_ = true;
    bool resultStale_ = true;
    bool recountPosted_ = false;
    std::optional<imaging::Histograms> source_;
    std::optional<imaging::Histograms> result_;
};
