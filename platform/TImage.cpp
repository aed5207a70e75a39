#include "platform/TImage.h"

#include "imaging/Simd.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <cstdint>
#include <new>

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    picture_.OnChange = [this] { PictureChanged(); };
    picture_.OnRowsArrived = [this](int first, int last) {
        update(0, first, width(), last - first);
        emit RowsArrived(first, last);
    };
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

namespace {

// Pixels as the screen's own 32-bit words. Painting those is a plain copy;
// 3-byte pixels would be converted span by span on Qt's worker threads, with
// the window's thread waiting for each of them to get a core.
QImage ScreenPixels(const QImage& pixels)
{
    QImage words(pixels.size(), QImage::Format_RGB32);
    if (words.isNull())
        throw std::bad_alloc();
    for (int y = 0; y < pixels.height(); ++y)
        imaging::WriteScreenWords(pixels.constScanLine(y), reinterpret_cast<std::uint32_t*>(words.scanLine(y)),
                                  pixels.width());
    return words;
}

}  // namespace

void TImage::paintEvent(QPaintEvent* event)
{
    const TBitmap& bitmap = picture_.Bitmap();
    // Only the part to be painted: a picture of hundreds of megapixels is
    // never converted or copied whole for a pane a few hundred pixels wide.
    QRect part = event->rect() & QRect(0, 0, bitmap.Width(), bitmap.Height());
    if (part.isEmpty())
        return;
    // Of a picture whose pixels are still being made, those painted are
    // waited for, and so is the transparent colour's pixel while that colour
    // is left out. Of one arriving from its file nothing is waited for: the
    // rows that have arrived are painted, whole, and the rest as they come.
    // Should making them fail, the part stays unpainted: a paint has no one
    // to report to, and whoever reads the picture next meets the failure.
    QImage shown;
    std::optional<QRgb> leftOut;
    try {
        if (picture_.Arriving()) {
            const QRect arrived = part & QRect(0, 0, bitmap.Width(), picture_.RowsArrived());
            if (arrived.isEmpty())
                return;
            shown = ScreenPixels(bitmap.CopyArrived(arrived));
            part = arrived;
        } else {
            shown = ScreenPixels(bitmap.Copy(part));
            if (transparent_)
                leftOut = picture_.TransparentColor();
        }
    } catch (...) {
        return;
    }
    QPainter painter(this);
    if (!leftOut) {
        painter.drawImage(part.topLeft(), shown);
        return;
    }
    QPixmap masked = QPixmap::fromImage(shown);
    // The mask keeps every pixel but those of the transparent colour.
    masked.setMask(QBitmap::fromImage(shown.createMaskFromColor(*leftOut, Qt::MaskInColor)));
    painter.drawPixmap(part.topLeft(), masked);
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint at = event->position().toPoint();
    emit MouseDown(event->button(), event->modifiers(), at.x(), at.y());
}
