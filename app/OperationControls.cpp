// The window's operation controls, each a row over the one declaration of
// the operations: the buttons run with the empty-picture guard, but for
// dilation and erosion (which filter "test.bmp", which also becomes the
// source picture) and rotation (by the whole number of degrees in Edit2);
// the sliders are live previews without the guard. The binarize button and
// its slider show the threshold in Edit1; only the brightness slider writes
// Edit3.
#include "app/PaneOrigins.h"
#include "app/SourceLevels.h"
#include "app/TForm1.h"

#include "platform/TApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>

namespace {

const imaging::Operation* Op(imaging::OperationId id)
{
    return &imaging::OperationOf(id);
}

// As if the mouse button were let go over slider.
void EndPress(QScrollBar* slider)
{
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), slider->mapToGlobal(QPointF()), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &release);
}

}  // namespace

// The record hears what the run changed, also when it failed after the test
// picture became the source.
void TForm1::RunAndRecord(const OperationControl& control)
{
    const TBitmap source = Image1->Picture()->Bitmap();
    const TBitmap result = Image2->Picture()->Bitmap();
    const auto record = [&] {
        PaneOrigins* origins = PaneOrigins::Of(this);
        if (control.OnTestPicture && !Image1->Picture()->Bitmap().SharesPixelsWith(source))
            origins->SourceRead(QDir::current().absoluteFilePath(QStringLiteral("test.bmp")));
        if (!Image2->Picture()->Bitmap().SharesPixelsWith(result))
            origins->ResultMade({control.Operation, OperationValue(control)});
    };
    try {
        RunOperationControl(control, *Image1, *Image2);
    } catch (...) {
        record();
        throw;
    }
    record();
}

void TForm1::BindOperationControls()
{
    using enum imaging::OperationId;
    OperationControls = {
        {.Button = Button3, .Operation = Op(Gray), .Guarded = true},
        {.Button = Button4, .Operation = Op(Binarize), .Guarded = true, .ValueSlider = ScrollBar1, .ShowsValue = Edit1},
        {.Slider = ScrollBar1, .Operation = Op(Binarize), .ValueSlider = ScrollBar1, .ShowsValue = Edit1},
        {.Button = Button12, .Operation = Op(Brightness), .Guarded = true, .ValueSlider = ScrollBar2},
        {.Slider = ScrollBar2, .Operation = Op(Brightness), .ValueSlider = ScrollBar2, .ShowsValue = Edit3},
        {.Button = Button13, .Operation = Op(Negative), .Guarded = true},
        {.Button = Button5, .Operation = Op(Lpf), .Guarded = true},
        {.Button = Button8, .Operation = Op(Mpf), .Guarded = true},
        {.Button = Button6, .Operation = Op(Edge), .Guarded = true},
        {.Button = Button9, .Operation = Op(Dilate), .OnTestPicture = true},
        {.Button = Button10, .Operation = Op(Erode), .OnTestPicture = true},
        {.Button = Button7, .Operation = Op(Rotate), .ValueText = Edit2},
        {.Button = Button14, .Operation = Op(Contrast), .Guarded = true},
        {.Button = Button15, .Operation = Op(GrayContrast), .Guarded = true},
    };
    // The stretches' means are counted from each source as it is taken.
    SourceLevels::Of(Image1);
    // What made each result is recorded from the start.
    PaneOrigins::Of(this);
    for (const OperationControl& control : OperationControls) {
        // A press while the source is arriving runs once it is whole.
        const auto run = [this, &control] { RunAndRecord(control); };
        if (control.Button) {
            connect(control.Button, &QAbstractButton::clicked, this,
                    [this, run] { WhenSourceRead([run] { Application->Handle(run); }); });
            continue;
        }
        // A step that fails ends the press that moves the slider (a held
        // arrow repeats, a dragged thumb follows the mouse) before it is
        // reported, so that no further step runs behind the report: the
        // slider stays where the failure left it.
        connect(control.Slider, &QScrollBar::valueChanged, this, [this, run, slider = control.Slider] {
            WhenSourceRead([run, slider] {
                Application->Handle([&] {
                    try {
                        run();
                    } catch (...) {
                        EndPress(slider);
                        throw;
                    }
                });
            });
        });
    }
}
