#pragma once

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

class TForm1;

// A window of its own that lists the steps that made the result, from the
// file they start from, each with its settings, and copies them as one
// bmplab-cli command or as a short Python script. It follows the result
// pane. One per window.
class StepsWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the form's Steps window, or brings it to the front.
    static StepsWindow* ShowFor(TForm1* form);

    QListWidget* Steps;
    QLabel* Command;
    QPushButton* CopyCommand;
    QPushButton* CopyPython;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit StepsWindow(TForm1* form);
    void ShowSteps();

    TForm1* form_;
};

// Puts the steps that made form's result on the clipboard as a command
// (python false) or a Python script; when they cannot be written so, says
// why in a message and leaves the clipboard as it was.
void CopySteps(TForm1* form, bool python);
