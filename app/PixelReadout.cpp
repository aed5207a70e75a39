#include "app/PixelReadout.h"

#include "imaging/Luma.h"

#include <QCoreApplication>

QString PixelReadout(const TBitmap& picture, int x, int y)
{
    if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height())
        return {};
    const std::uint8_t* pixel = picture.ScanLine(y) + 3 * x;
    const int blue = pixel[0], green = pixel[1], red = pixel[2];
    return QCoreApplication::translate("PixelReadout", "x %1, y %2: R %3, G %4, B %5, gray %6")
        .arg(x).arg(y).arg(red).arg(green).arg(blue).arg(imaging::Luma(blue, green, red));
}
