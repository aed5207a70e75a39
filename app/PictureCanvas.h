#pragma once

#include "platform/TImage.h"

#include <QPointF>
#include <QWidget>

#include <optional>

// Shows a pane's picture at any scale: fitted to the view, zoomed in and out
// (keys + and -, the wheel), at its own size (key 1), fitted again (key F),
// panned by dragging or with the arrow keys. It draws what the pane holds at
// the moment, so it follows every change of the pane.
class PictureCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PictureCanvas(const TImage* pane, QWidget* parent);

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

    // Call after the pane's picture changed.
    void PictureChanged();

    static constexpr double ZoomStep = 1.25;
    static constexpr double MinScale = 1.0 / 64;
    static constexpr double MaxScale = 64;

signals:
    // The pixel under the mouse (empty when none) and the scale, for the
    // status line.
    void StatusChanged(const QString& pixel, double scale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const TBitmap& Picture() const { return pane_->Picture()->Bitmap(); }
    // Centres a picture smaller than the view; keeps a larger one covering it.
    void KeepInView();
    void Changed();

    const TImage* pane_;
    double scale_ = 1;
    QPointF origin_;
    bool fitted_ = true;
    std::optional<QPointF> mouse_;     // where the mouse is, while over the view
    std::optional<QPointF> dragFrom_;  // while panning with the mouse
};
