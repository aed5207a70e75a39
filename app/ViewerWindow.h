#pragma once

#include "app/PictureCanvas.h"

#include <QLabel>
#include <QWidget>

class TForm1;

// A window of its own that shows a pane's picture whole and follows the
// pane, with a status line: the pixel under the mouse (x, y, red, green,
// blue, gray level), what is compared (Space, S, D) or why nothing can be,
// and the scale. Its title names the picture: the source's file, the
// operation that made the result. It belongs to the pane and closes for good
// when closed; any number may be open.
class ViewerWindow : public QWidget {
    Q_OBJECT
public:
    ViewerWindow(TForm1* form, TImage* pane);

    PictureCanvas* Canvas;
    QLabel* PixelStatus;
    QLabel* CompareStatus;
    QLabel* ScaleStatus;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowStatus(const QString& pixel, double scale);
    void ShowCompareStatus();
    void ShowTitle();

    TForm1* form_;
    TImage* pane_;
};
