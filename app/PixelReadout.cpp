#include "app/PixelReadout.h"

#include "imaging/Luma.h"

#include <QCoreApplication>

namespace {

QString ReadoutText(int x, int y, int red, int green, int blue)
{
    return QCoreApplication::translate("PixelReadout", "x %1, y %2: R %3, G %4, B %5, gray %6")
        .arg(x).arg(y).arg(red).arg(green).arg(blue).arg(imaging::Luma(blue, green, red));
}

}  // namespace

QString PixelReadout(const TBitmap& picture, int x, int y)
{
    if (x < 0 || y < 0 || x >= picture.Width() || y >= picture.Height())
        return {};
    const std::uint8_t* pixel = picture.ScanLine(y) + 3 * x;
    return ReadoutText(x, y, pixel[2], pixel[1], pixel[0]);
}

QString PixelReadout(const TPicture& picture, int x, int y)
{
    if (!picture.Arriving())
        return PixelReadout(picture.Bitmap(), x, y);
    if (x < 0 || y < 0 || x >= picture.Bitmap().Width() || y >= picture.RowsArrived())
        return {};
    // An arrived row is final, but a read of the last one would wait for the
    // end of the file: the pixel is copied as it is.
    const QRgb pixel = picture.Bitmap().CopyArrived(QRect(x, y, 1, 1)).pixel(0, 0);
    return ReadoutText(x, y, qRed(pixel), qGreen(pixel), qBlue(pixel));
}
