#pragma once

#include "platform/TPicture.h"

#include <QWidget>

// A pane that shows its picture at the picture's own size from its top-left
// corner, clipped to the pane. It takes every mouse press on it, so a press
// never reaches the window beneath; the press is offered as MouseDown.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent);

    TPicture* Picture() { return &picture_; }
    const TPicture* Picture() const { return &picture_; }

    bool AutoSize() const { return autoSize_; }
    // Switching it on sizes the pane to its picture at once (0 x 0 when it
    // holds none); while it is on, every non-empty picture sizes the pane and
    // an empty one leaves the size as it is.
    void SetAutoSize(bool autoSize);

    bool Transparent() const { return transparent_; }
    // While on, the pane leaves out its picture's transparent colour, so
    // that what lies beneath shows through; the picture itself is unchanged.
    void SetTransparent(bool transparent);

signals:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // After every change of the picture.
    void PictureShown();
    // As rows first to last - 1 of a picture arriving from its file arrive
    // (TPicture::OnRowsArrived), after the pane has asked to paint them.
    void RowsArrived(int first, int last);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void PictureChanged();
    void FitToPicture();

    TPicture picture_;
    bool autoSize_ = false;
    bool transparent_ = false;
};
