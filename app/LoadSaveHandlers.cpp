// Load and Save: the only way a file the user chooses enters or leaves the
// program.
#include "app/BusyCursor.h"
#include "app/TForm1.h"

#include "platform/ShowMessage.h"
#include "platform/TApplication.h"

void TForm1::Button1Click()
{
    if (!OpenPictureDialog1.Execute())
        return;
    LoadSource(OpenPictureDialog1.FileName);
}

void TForm1::LoadGivenFile(const QString& fileName)
{
    Application->Handle([&] { LoadSource(fileName); });
}

void TForm1::Button2Click()
{
    if (Image2->Picture()->Bitmap().Empty()) {
        ShowMessage(QString::fromUtf8("沒有可以存檔的畫面喔!!"));
        return;
    }
    if (!SavePictureDialog1.Execute())
        return;
    BusyCursor busy;
    Image2->Picture()->SaveToFile(SavePictureDialog1.FileName);
}
