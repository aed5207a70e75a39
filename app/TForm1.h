#pragma once

#include "app/OperationFrame.h"
#include "app/PaneOrigins.h"

#include "platform/PictureDialogs.h"
#include "platform/TImage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include <exception>
#include <functional>
#include <vector>

// The main window: its components, and one handler per bound event.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Components, in the order of the class declaration.
    TImage* Image1;
    TImage* Image2;
    QPushButton* Button1;
    TOpenPictureDialog OpenPictureDialog1;
    QPushButton* Button2;
    QScrollBar* ScrollBar1;
    QLineEdit* Edit1;
    QPushButton* Button3;
    QPushButton* Button4;
    TSavePictureDialog SavePictureDialog1;
    QPushButton* Button5;
    QPushButton* Button6;
    QPushButton* Button7;
    QLineEdit* Edit2;
    QPushButton* Button8;
    QPushButton* Button9;
    QPushButton* Button10;
    QPushButton* Button11;
    QPushButton* Button12;
    QPushButton* Button13;
    QPushButton* Button14;
    QPushButton* Button15;
    QScrollBar* ScrollBar2;
    QLineEdit* Edit3;
    QLabel* Label1;
    QLabel* Label2;

    // Qt paints every window through an off-screen buffer; the flag records
    // that the window asked for it.
    bool DoubleBuffered = false;

    // The controls that run operations (the buttons for grayscale through
    // gray contrast, the two sliders), bound to the one frame.
    std::vector<OperationControl> OperationControls;

    // Event handlers, grouped by the file that holds them.
    void FormCreate();
    void Button1Click();  // Load
    void Button2Click();  // Save
    void Button11Click();  // load "color.bmp" for the overlay
    void Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    // Loads a picture file into Image1, as Load does once a name is chosen:
    // a large one arrives in the background (see TPicture::LoadInBackground),
    // and a failure is reported once it is known.
    void LoadSource(const QString& fileName);
    // Runs step now, or once the picture being read into Image1 is whole or
    // its read is over: what reads the source never waits for its rows on
    // the window's thread. Steps that wait run in the order they came.
    void WhenSourceRead(const std::function<void()>& step);
    // Loads a file named on the command line or dropped on the window, with
    // Load's error report.
    void LoadGivenFile(const QString& fileName);

    // Beyond the form: each is reached by a key (see AddShortcuts), some
    // also by the result pane's menu or a drag.
    void ShowHistogram();
    void ViewSource();
    void ViewResult();
    // Image2's picture becomes Image1's, as a Laod of it would.
    void ResultToSource();
    void Undo();
    void Redo();
    // The result's picture (the source's when there is none) as an image.
    void CopyPicture();
    // An image as the source, or the file whose name or URI is on the clipboard.
    void PastePicture();
    // The steps that made the result as one bmplab-cli command.
    void CopyStepsAsCommand();
    void ShowSteps();

protected:
    // A press on the window's free area; presses on the controls stay there.
    void mousePressEvent(QMouseEvent* event) override;

    // A dropped picture file is loaded into Image1; the result pane dropped
    // on the source pane becomes the source.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // On the panes: the pixel under the mouse in a tooltip; on the result
    // pane a viewer on a double click, its menu, and the drag of its picture.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateComponents();
    void SetTabOrder();
    void BindOperationControls();
    void RunAndRecord(const OperationControl& control);
    void AddShortcuts();
    void AddDropAndTips();
    void ShowResultPaneMenu(const QPoint& globalPos);
    void DragResult();

    void SourceReadEnded(std::exception_ptr failure);
    void RunWaitingSteps();

    std::vector<std::function<void()>> waitingSteps_;
    // The record before the first of the reads under way.
    PaneOrigins::Record originsBeforeRead_;
    QPoint resultPressedAt_;
    bool resultPressed_ = false;
};

// The one main window, set as soon as its construction begins.
extern TForm1* Form1;
