#pragma once

#include "app/PictureCanvas.h"

#include <QLabel>
#include <QWidget>

// A window of its own that shows a pane's picture whole and follows the
// pane, with a status line: the pixel under the mouse (x, y, red, green,
// blue, gray level) and the scale. It belongs to the pane and closes for
// good when closed; any number may be open.
class ViewerWindow : public QWidget {
    Q_OBJECT
public:
    ViewerWindow(TImage* pane, const QString& paneName);

    PictureCanvas* Canvas;
    QLabel* PixelStatus;
    QLabel* ScaleStatus;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowStatus(const QString& pixel, double scale);
};
