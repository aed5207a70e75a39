// Rotation by the whole number of degrees in Edit2. There is no empty-picture
// guard, and from the first press on the result pane sizes itself to every
// result.
#include "app/TForm1.h"

#include "imaging/Rotation.h"
#include "platform/StrToInt.h"

void TForm1::Button7Click()
{
    Image2->SetAutoSize(true);
    const int angle = StrToInt(Edit2->text());
    TBitmap source;
    source.Assign(Image1->Picture()->Bitmap());
    const imaging::Rotation rotation = imaging::PlanRotation(angle, source.Width(), source.Height());
    TBitmap destination;
    destination.SetSize(rotation.Width, rotation.Height);
    imaging::FillRotation(rotation, source.Rows(), destination.Rows());
    Image2->Picture()->Assign(destination);
}
