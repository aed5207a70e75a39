// Contrast stretch in colour and in gray, with the empty-picture guard.
#include "app/OperationFrame.h"
#include "app/TForm1.h"

#include "imaging/ContrastStretch.h"

void TForm1::Button14Click()
{
    if (SourcePictureLoadedOrReported(*Image1))
        ShowProcessedCopy(*Image1, *Image2, imaging::ColourContrast);
}

void TForm1::Button15Click()
{
    if (SourcePictureLoadedOrReported(*Image1))
        ShowProcessedCopy(*Image1, *Image2, imaging::GrayContrast);
}
