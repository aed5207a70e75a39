#include "platform/TImage.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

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

void TImage::SetTransparent(bool transparent)
{
    transparent_ = transparent;
    update();
}

void TImage::PictureChanged()
{
    if (autoSize_ && !picture_.Bitmap().Empty())
        FitToPicture();
    update();
    emit PictureShown();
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
    const std::optional<QRgb> leftOut = picture_.TransparentColor();
    if (!transparent_ || !leftOut) {
        painter.drawImage(0, 0, bitmap.Image());
        return;
    }
    QPixmap shown = QPixmap::fromImage(bitmap.Image());
    // The mask keeps every pixel but those of the transparent colour.
    shown.setMask(QBitmap::fromImage(bitmap.Image().createMaskFromColor(*leftOut, Qt::MaskInColor)));
    painter.drawPixmap(0, 0, shown);
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint at = event->position().toPoint();
    emit MouseDown(event->button(), event->modifiers(), at.x(), at.y());
}
