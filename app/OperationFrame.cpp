#include "app/OperationFrame.h"

#include "app/BusyCursor.h"

#include "platform/ShowMessage.h"

bool SourcePictureLoadedOrReported(const TImage& source)
{
    if (!source.Picture()->Bitmap().Empty())
        return true;
    ShowMessage(QString::fromUtf8("請載入圖檔!!"));
    return false;
}

void ShowProcessedCopy(const TImage& source, TImage& result,
                       const std::function<void(const imaging::PixelRows&)>& step)
{
    BusyCursor busy;
    TBitmap working;
    working.Assign(source.Picture()->Bitmap());
    step(working.Rows());
    result.Picture()->Assign(working);
}
