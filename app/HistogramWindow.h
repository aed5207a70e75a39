#pragma once

#include "app/HistogramChart.h"
#include "app/PaneCounts.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class SourceLevels;
class TForm1;
class TImage;

// A window of its own with the histograms of both panes, the source above
// and the result below, each with one line of statistics under it. It
// follows both panes; on the source's chart it shows the binarize threshold
// (a line that a drag moves, and ScrollBar1 with it) and, after a contrast
// stretch, the levels it mapped to 0 and 255; after a brightness change, the
// shift on the result's chart. Ctrl+C copies the statistics lines as text
// and the charts as an image. One per window.
//
// It counts on a thread of its own, in the time the cores have to spare, so
// that a step is not held up (the source's levels it takes from the count
// the source pane has made for the stretches): the lines and charts show each count once it
// is made, and once the panes stop changing, the counts of the panes as
// they are.
class HistogramWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the form's histogram window, or brings it to the front.
    static HistogramWindow* ShowFor(TForm1* form);
    ~HistogramWindow() override;

    // Processes events until the counts of the panes as they are now are
    // shown.
    void WaitUntilCounted();

    // Puts the statistics lines (as text) and the charts, the source's above
    // the result's (as an image in device pixels), on the clipboard. Raises
    // "Out of system resources" when the image cannot be made.
    void CopyToClipboard();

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
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit HistogramWindow(TForm1* form);

    // Counts again what changed, once the events that changed it are over:
    // a step that changes both panes is counted once.
    void PaneChanged(bool source);
    void Recount();
    void ShowMarks();

    // One count of the panes, as it was asked for.
    struct Count {
        TBitmap Source, Result;
        bool CountSource = false, CountResult = false;
        PaneCounts Counts;
        int Generation = 0;
        int SourcePicture = 0;
    };
    // What the counting thread runs: the newest count asked for, again and
    // again, until the window closes.
    void CountInBackground();
    void TakeSourceLevels(Count& count, const std::function<bool()>& superseded);
    // Shows counts made for the panes of generation, unless they changed
    // since; a failure is reported.
    void ShowCounts(int generation, const PaneCounts& counts, const std::exception_ptr& failure);

    TForm1* form_;
    SourceLevels* sourceLevels_;
    bool sourceStale_ = true;
    bool resultStale_ = true;
    bool recountPosted_ = false;
    QTimer recount_;
    QElapsedTimer sinceRecount_;
    PaneCounts counts_;
    // One more at each change of a pane, and of the source pane.
    int generation_ = 0;
    std::atomic<int> sourcePictures_ = 0;
    int shownGeneration_ = -1;

    std::thread counter_;
    std::mutex mutex_;
    std::condition_variable asked_;
    std::optional<Count> next_;  // under mutex_; closing_ is set under it too
    std::atomic<bool> closing_ = false;
};
