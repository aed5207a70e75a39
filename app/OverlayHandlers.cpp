// The transparent overlay: "透明" loads the demonstration picture, a press on
// the source pane shows a copy of it with the pressed colour left out, and a
// press on the window's free area makes the result pane opaque again.
#include "app/BusyCursor.h"
#include "app/TForm1.h"

#include "platform/ShowMessage.h"

#include <optional>

namespace {

// Nothing outside the picture.
std::optional<QRgb> ColourAt(const TBitmap& bitmap, int x, int y)
{
    if (x < 0 || y < 0 || x >= bitmap.Width() || y >= bitmap.Height())
        return std::nullopt;
    return bitmap.Image().pixel(x, y);
}

}  // namespace

void TForm1::Button11Click()
{
    {
        BusyCursor busy;
        Image1->Picture()->LoadFromFile(QStringLiteral("color.bmp"));
    }
    ShowMessage(QString::fromUtf8("請在圖片上點一下~~"));
}

// Any button; there is no empty-picture guard.
void TForm1::Image1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    Image2->SetTransparent(true);
    const TBitmap& source = Image1->Picture()->Bitmap();
    const std::optional<QRgb> pressed = ColourAt(source, x, y);
    Image2->Picture()->Assign(source);
    Image2->Picture()->SetTransparentColor(pressed);
}

void TForm1::FormMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    Image2->SetTransparent(false);
}
