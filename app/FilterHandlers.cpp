// The 3x3 filters. LPF, MPF and edge detection filter the source picture
// with the empty-picture guard; dilation and erosion filter "test.bmp" from
// the current folder, which also becomes the source picture.
#include "app/BusyCursor.h"
#include "app/OperationFrame.h"
#include "app/TForm1.h"

#include "imaging/Filters3x3.h"

namespace {

// A test picture that cannot be read leaves both panes as they were.
void ShowFilteredTestPicture(TImage& source, TImage& result, void (*filter)(const imaging::PixelRows&))
{
    BusyCursor busy;
    TBitmap test;
    test.LoadFromFile(QStringLiteral("test.bmp"));
    source.Picture()->Assign(test);
    filter(test.Rows());
    result.Picture()->Assign(test);
}

}  // namespace

void TForm1::Button5Click()
{
    if (SourcePictureLoadedOrReported(*Image1))
        ShowProcessedCopy(*Image1, *Image2, imaging::MeanFilter);
}

void TForm1::Button8Click()
{
    if (SourcePictureLoadedOrReported(*Image1))
        ShowProcessedCopy(*Image1, *Image2, imaging::MedianFilter);
}

void TForm1::Button6Click()
{
    if (SourcePictureLoadedOrReported(*Image1))
        ShowProcessedCopy(*Image1, *Image2, imaging::EdgeFilter);
}

void TForm1::Button9Click()
{
    ShowFilteredTestPicture(*Image1, *Image2, imaging::DilationFilter);
}

void TForm1::Button10Click()
{
    ShowFilteredTestPicture(*Image1, *Image2, imaging::ErosionFilter);
}
