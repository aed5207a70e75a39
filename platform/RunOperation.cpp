#include "platform/RunOperation.h"

TBitmap RunOperation(const imaging::Operation& operation, int value, TBitmap picture)
{
    if (operation.Rewrite) {
        operation.Rewrite(picture.Rows(), value);
        return picture;
    }
    const imaging::PictureSize size = operation.SizeOf(value, picture.Width(), picture.Height());
    if (size.Width <= 0 || size.Height <= 0)
        return {};
    // The fill writes every pixel, so the memory is not whitened first: its
    // first touch happens in the fill's own threads. The padding is cleared
    // afterwards, when those pages are in place.
    PixelBuffer result(size.Width, size.Height);
    operation.Fill(value, picture.SourceRows(), result.Rows());
    result.ClearPadding();
    return TBitmap(std::move(result));
}
