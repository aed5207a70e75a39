// The result becomes the next source (Ctrl+R, the result pane's menu, a drag
// of the result pane onto the source pane), so that operations chain.
#include "app/BusyCursor.h"
#include "app/PaneOrigins.h"
#include "app/ResultDrag.h"
#include "app/TForm1.h"

#include "platform/ShowMessage.h"

#include <QCoreApplication>
#include <QDrag>

namespace {

const QString ResultPaneFormat = QStringLiteral("application/x-bmplab-result-pane");

// The mark names this process, so that the result pane of another one is
// not taken for this one's.
QByteArray ThisProcess()
{
    return QByteArray::number(QCoreApplication::applicationPid());
}

}  // namespace

std::unique_ptr<QMimeData> ResultDragData(const TBitmap& picture)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(ResultPaneFormat, ThisProcess());
    data->setImageData(picture.Image());
    return data;
}

bool IsResultDrag(const QMimeData* data)
{
    return data->hasFormat(ResultPaneFormat) && data->data(ResultPaneFormat) == ThisProcess();
}

// As Laod does, the source takes a picture made whole: a result whose making
// failed is reported and leaves the source as it was.
void TForm1::ResultToSource()
{
    const TBitmap result = Image2->Picture()->Bitmap();
    if (result.Empty()) {
        ShowMessage(tr("The result pane holds no picture to use as the source."));
        return;
    }
    BusyCursor busy;
    result.WaitForRows(0, result.Height());
    Image1->Picture()->Assign(result);
    PaneOrigins::Of(this)->ResultBecameSource();
}

void TForm1::DragResult()
{
    const TBitmap& result = Image2->Picture()->Bitmap();
    if (result.Empty())
        return;
    auto* drag = new QDrag(Image2);
    drag->setMimeData(ResultDragData(result).release());
    drag->exec(Qt::CopyAction);
}
