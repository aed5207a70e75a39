// Grayscale, binarize, brightness and negative: the buttons run with the
// empty-picture guard, the sliders (live previews) without it.
#include "app/OperationFrame.h"
#include "app/TForm1.h"

#include "imaging/PointOperations.h"

void TForm1::Button3Click()
{
    if (SourcePictureLoadedOrReported(*Image1))
        ShowProcessedCopy(*Image1, *Image2, imaging::Grayscale);
}

void TForm1::Button4Click()
{
    if (SourcePictureLoadedOrReported(*Image1))
        ShowBinarized();
}

void TForm1::ScrollBar1Change()
{
    ShowBinarized();
}

// The threshold is shown in Edit1 before the picture is binarized.
void TForm1::ShowBinarized()
{
    const int threshold = ScrollBar1->value();
    Edit1->setText(QString::number(threshold));
    ShowProcessedCopy(*Image1, *Image2, [threshold](const imaging::PixelRows& rows) {
        imaging::Binarize(rows, threshold);
    });
}

// Only the slider writes Edit3; the button leaves it as it is.
void TForm1::Button12Click()
{
    if (SourcePictureLoadedOrReported(*Image1))
        ShowBrightened();
}

void TForm1::ScrollBar2Change()
{
    Edit3->setText(QString::number(ScrollBar2->value()));
    ShowBrightened();
}

void TForm1::ShowBrightened()
{
    const int offset = ScrollBar2->value();
    ShowProcessedCopy(*Image1, *Image2, [offset](const imaging::PixelRows& rows) {
        imaging::Brightness(rows, offset);
    });
}

void TForm1::Button13Click()
{
    if (SourcePictureLoadedOrReported(*Image1))
        ShowProcessedCopy(*Image1, *Image2, imaging::Negative);
}
