// Rotation by the whole number of degrees in Edit2. There is no empty-picture
// guard, and from the first press on the result pane sizes itself to every
// result.
#include "app/BusyCursor.h"
#include "app/TForm1.h"

#include "platform/RunOperation.h"
#include "platform/StrToInt.h"

void TForm1::Button7Click()
{
    Image2->SetAutoSize(true);
    const int angle = StrToInt(Edit2->text());
    BusyCursor busy;
    Image2->Picture()->Assign(RunOperation(*imaging::FindOperation("rotate"), angle, Image1->Picture()->Bitmap()));
}
