#pragma once

#include "app/PaneDifference.h"
#include "app/ReducedCopies.h"
#include "platform/TImage.h"

#include <QPointF>
#include <QWidget>

#include <cstdint>
#include <map>
#include <optional>

// Shows a pane's picture at any scale: fitted to the view, zoomed in and out
// (keys + and -, the wheel), at its own size (key 1: one picture pixel per
// device pixel, whatever the screen's scale), fitted again (key F), panned
// by dragging or with the arrow keys. Beside the pane's own picture it shows,
// while the panes hold pictures of the same size: the other pane's picture
// while Space is held, source and result split by a divider that a drag
// moves (S), the difference between them (D). It draws what the panes hold
// at the moment, so it follows every change. Of a picture still arriving
// from its file it draws the rows that have arrived and never waits for the
// rest; its reduced copies and the difference are made once it is whole,
// the earlier drawing standing in until then.
class PictureCanvas : public QWidget {
    Q_OBJECT
public:
    enum class Showing { OwnPicture, OtherPicture, Split, Difference };

    PictureCanvas(const TImage* pane, const TImage* source, const TImage* result, QWidget* parent);

    // Device pixels per picture pixel: 1 is "100 %".
    double Scale() const { return scale_; }
    bool Fitted() const { return fitted_; }
    // The picture's point shown at the view's top-left corner.
    QPointF Origin() const { return origin_; }
    // The picture's pixel under a point of the view; nothing off the picture.
    std::optional<QPoint> PixelAt(const QPointF& viewPoint) const;

    void FitToView();
    void ShowActualSize();
    // Both keep the picture's point under anchor (a point of the view) in
    // place.
    void ZoomTo(double scale, const QPointF& anchor);
    void ZoomBy(double factor, const QPointF& anchor) { ZoomTo(scale_ * factor, anchor); }
    void PanBy(const QPointF& viewDistance);

    // Call after a pane's picture changed, and as rows of a picture arriving
    // arrive.
    void PictureChanged();
    void RowsArrived();

    // What is shown: the pane's own picture whenever the panes cannot be
    // compared.
    Showing Shown() const;
    // Both panes hold pictures, and of the same size.
    bool Comparable() const;
    // The split's divider, a point of the view: source on its left, result
    // on its right.
    double DividerX() const { return dividerAt_ * width(); }
    // Pixels that differ between the panes, while the difference is shown
    // and once it is made for the pictures they hold.
    std::optional<std::int64_t> DifferingPixels() const { return differing_; }

    // Returns once the reduced copies the view needs of the panes' pictures
    // are made (they are made in the background as the pictures change).
    void WaitUntilReduced();
    // Returns once the difference asked for is made; it is shown when the
    // window's thread comes to it.
    void WaitUntilDifferenceMade() { difference_.WaitUntilMade(); }
    // The copy of a pane's picture halved level times (from 1) when it is
    // made; empty otherwise.
    TBitmap ReducedCopy(const TBitmap& picture, int level);

    static constexpr double ZoomStep = 1.25;
    static constexpr double MinScale = 1.0 / 64;
    static constexpr double MaxScale = 64;

signals:
    // The pixel under the mouse (empty when none) and the scale, for the
    // status line.
    void StatusChanged(const QString& pixel, double scale);
    // What is shown changed (Space, S, D, or the panes).
    void ShownChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const TBitmap& Picture() const { return pane_->Picture()->Bitmap(); }
    // The pane whose picture is shown at a point of the view.
    const TImage* PaneUnder(const QPointF& viewPoint) const;
    // Whether either pane's picture is still arriving from its file.
    bool EitherArriving() const;
    double PointScale() const { return scale_ / devicePixelRatioF(); }
    // Centres a picture smaller than the view; keeps a larger one covering it.
    void KeepInView();
    void Changed();
    // How often a picture is halved to be drawn at the scale.
    int ReducedLevel(const TBitmap& picture) const;
    // Asks for the reduced copies of what is shown, and lets go of those of
    // pictures no longer in the panes.
    void AskForReducedCopies();
    void Show(Showing showing);
    // Takes the difference of the panes when it is made.
    void MakeDifferenceOrShowOwn();
    void DifferenceMade();
    // Lets the difference and its copies go while it is not shown.
    void LetDifferenceGo();
    // Draws picture's rows from the top to arrived - 1, those that can be
    // read without waiting.
    void Draw(QPainter& painter, ReducedCopies& reduced, const TBitmap& picture, int arrived);
    void DrawPane(QPainter& painter, ReducedCopies& reduced, const TImage* pane);

    const TImage* pane_;
    const TImage* source_;
    const TImage* result_;
    double scale_ = 1;
    QPointF origin_;
    bool fitted_ = true;
    std::optional<QPointF> mouse_;     // where the mouse is, while over the view
    std::optional<QPointF> dragFrom_;  // while panning with the mouse
    Showing showing_ = Showing::OwnPicture;
    Showing beforeSpace_ = Showing::OwnPicture;
    double dividerAt_ = 0.5;  // of the width
    bool draggingDivider_ = false;
    ReducedCopies sourceReduced_, resultReduced_, differenceReduced_;
    // What each of them last had drawn, drawn again while the copy for a
    // new picture of the same size is still being made: a paint never waits
    // for a copy, and a slider's steps do not blank the view.
    struct DrawnCopy {
        TBitmap Copy;
        QSize PictureSize;
        int Level = 0;
    };
    std::map<const ReducedCopies*, DrawnCopy> drawn_;
    // The difference last made, drawn while the one of the panes' new
    // pictures is still being made; its count is told only once that is made.
    TBitmap drawnDifference_;
    std::optional<std::int64_t> differing_;
    // Last, so that its thread ends before the rest of the view goes.
    PaneDifference difference_;
};
