#pragma once

#include "imaging/Operations.h"
#include "platform/TImage.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollBar>

#include <functional>

// The frame every image operation of the window shares. An operation takes
// the source pane's picture, processes a working copy of it and hands the
// result to the result pane; results never feed the next operation.

// One of the window's controls that runs an operation of the declaration: a
// button when it is clicked, or a slider when its position changes.
struct OperationControl {
    QAbstractButton* Button = nullptr;
    QScrollBar* Slider = nullptr;
    const imaging::Operation* Operation = nullptr;
    // The empty-picture guard applies.
    bool Guarded = false;
    // Where the operation's value comes from: a slider's position, or a text
    // box read as a whole number; neither for an operation without a value.
    QScrollBar* ValueSlider = nullptr;
    QLineEdit* ValueText = nullptr;
    // A box that shows the value before the picture is processed.
    QLineEdit* ShowsValue = nullptr;
    // "test.bmp" from the current folder is read and becomes the source
    // picture, then is processed.
    bool OnTestPicture = false;
};

// The value control's operation runs with: its slider's position, its text
// box read as a whole number (raising what StrToInt raises), or 0.
int OperationValue(const OperationControl& control);

// The empty-picture guard: when the source pane holds no picture, reports
// "請載入圖檔!!" and returns false.
bool SourcePictureLoadedOrReported(const TImage& source);

// Runs control's operation from source into result. An operation that makes
// a picture of a new size switches result's AutoSize on for good, before its
// value is read. Whatever fails (a value that is no whole number, the test
// picture, memory) is raised and leaves the result pane as it was.
void RunOperationControl(const OperationControl& control, TImage& source, TImage& result);

// Shows the picture that make returns in result, make running under the busy
// cursor. Whatever make raises leaves result as it was.
void ShowResult(TImage& result, const std::function<TBitmap()>& make);
