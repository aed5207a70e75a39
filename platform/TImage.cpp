#include "platform/TImage.h"

#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    picture_.OnChange = [this] { PictureChanged(); };
}

void TImage::SetAutoSize(bool autoSize)
{
    if (autoSize == autoSize_)
        return;
    autoSize_ = autoSize;
    if (autoSize_)
        FitToPicture();
}

void TImage::PictureChanged()
{
    if (autoSize_ && !picture_.Bitmap().Empty())
        FitToPicture();
    update();
}

void TImage::FitToPicture()
{
    resize(picture_.Bitmap().Width(), picture_.Bitmap().Height());
}

void TImage::paintEvent(QPaintEvent*)
{
    const TBitmap& bitmap = picture_.Bitmap();
    if (bitmap.Empty())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, bitmap.Image());
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint at = event->position().toPoint();
    emit MouseDown(event->button(), event->modifiers(), at.x(), at.y());
}
