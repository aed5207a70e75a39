// Load and Save: the only way a file the user chooses enters or leaves the
// program.
#include "app/TForm1.h"

#include "platform/ShowMessage.h"

void TForm1::Button1Click()
{
    if (!OpenPictureDialog1.Execute())
        return;
    Image1->Picture()->LoadFromFile(OpenPictureDialog1.FileName);
}

void TForm1::Button2Click()
{
    if (Image2->Picture()->Bitmap().Empty()) {
        ShowMessage(QString::fromUtf8("沒有可以存檔的畫面喔!!"));
        return;
    }
    if (!SavePictureDialog1.Execute())
        return;
    Image2->Picture()->SaveToFile(SavePictureDialog1.FileName);
}
