#include "platform/RunOperation.h"

TBitmap RunOperation(const imaging::Operation& operation, int value, TBitmap picture)
{
    if (operation.Rewrite) {
        operation.Rewrite(picture.Rows(), value);
        return picture;
    }
    const imaging::PictureSize size = operation.SizeOf(value, picture.Width(), picture.Height());
    TBitmap result;
    result.SetSize(size.Width, size.Height);
    operation.Fill(value, picture.SourceRows(), result.Rows());
    return result;
}
