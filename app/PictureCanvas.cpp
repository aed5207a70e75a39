#include "app/PictureCanvas.h"

#include "app/PixelReadout.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

PictureCanvas::PictureCanvas(const TImage* pane, QWidget* parent) : QWidget(parent), pane_(pane)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(64, 48);
}

std::optional<QPoint> PictureCanvas::PixelAt(const QPointF& viewPoint) const
{
    const QPointF at = origin_ + viewPoint / scale_;
    const int x = static_cast<int>(std::floor(at.x()));
    const int y = static_cast<int>(std::floor(at.y()));
    if (x < 0 || y < 0 || x >= Picture().Width() || y >= Picture().Height())
        return std::nullopt;
    return QPoint(x, y);
}

void PictureCanvas::FitToView()
{
    fitted_ = true;
    if (!Picture().Empty())
        scale_ = std::clamp(std::min(width() / double(Picture().Width()), height() / double(Picture().Height())),
                            MinScale, MaxScale);
    KeepInView();
    Changed();
}

void PictureCanvas::ShowActualSize()
{
    ZoomTo(1, QPointF(width() / 2.0, height() / 2.0));
}

void PictureCanvas::ZoomTo(double scale, const QPointF& anchor)
{
    const QPointF fixed = origin_ + anchor / scale_;
    scale_ = std::clamp(scale, MinScale, MaxScale);
    fitted_ = false;
    origin_ = fixed - anchor / scale_;
    KeepInView();
    Changed();
}

void PictureCanvas::PanBy(const QPointF& viewDistance)
{
    origin_ -= viewDistance / scale_;
    KeepInView();
    Changed();
}

void PictureCanvas::PictureChanged()
{
    if (fitted_) {
        FitToView();
        return;
    }
    KeepInView();
    Changed();
}

void PictureCanvas::KeepInView()
{
    const auto place = [](double origin, double pictureSide, double viewSide) {
        if (pictureSide <= viewSide)
            return (pictureSide - viewSide) / 2;
        return std::clamp(origin, 0.0, pictureSide - viewSide);
    };
    origin_ = QPointF(place(origin_.x(), Picture().Width(), width() / scale_),
                      place(origin_.y(), Picture().Height(), height() / scale_));
}

void PictureCanvas::Changed()
{
    update();
    QString pixel;
    if (mouse_) {
        if (const std::optional<QPoint> at = PixelAt(*mouse_))
            pixel = PixelReadout(Picture(), at->x(), at->y());
    }
    emit StatusChanged(pixel, scale_);
}

// Only the part of the picture in view is drawn, so a very large picture
// costs no more than a small one.
void PictureCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    const TBitmap& picture = Picture();
    if (picture.Empty())
        return;
    const double left = std::max(0.0, std::floor(origin_.x()));
    const double top = std::max(0.0, std::floor(origin_.y()));
    const double right = std::min<double>(picture.Width(), std::ceil(origin_.x() + width() / scale_));
    const double bottom = std::min<double>(picture.Height(), std::ceil(origin_.y() + height() / scale_));
    if (right <= left || bottom <= top)
        return;
    const QRectF source(left, top, right - left, bottom - top);
    const QRectF target((left - origin_.x()) * scale_, (top - origin_.y()) * scale_, source.width() * scale_,
                        source.height() * scale_);
    // Enlarged, every pixel stays a sharp square; reduced, neighbours blend.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale_ < 1);
    painter.drawImage(target, picture.Image(), source);
}

void PictureCanvas::resizeEvent(QResizeEvent*)
{
    PictureChanged();
}

void PictureCanvas::keyPressEvent(QKeyEvent* event)
{
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double panStep = std::max(width(), height()) / 10.0;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        ZoomBy(ZoomStep, centre);
        break;
    case Qt::Key_Minus:
        ZoomBy(1 / ZoomStep, centre);
        break;
    case Qt::Key_1:
        ShowActualSize();
        break;
    case Qt::Key_F:
        FitToView();
        break;
    case Qt::Key_Left:
        PanBy({panStep, 0});
        break;
    case Qt::Key_Right:
        PanBy({-panStep, 0});
        break;
    case Qt::Key_Up:
        PanBy({0, panStep});
        break;
    case Qt::Key_Down:
        PanBy({0, -panStep});
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

// One notch of the wheel is one zoom step, about the point under the mouse.
void PictureCanvas::wheelEvent(QWheelEvent* event)
{
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        ZoomBy(std::pow(ZoomStep, notches), event->position());
    event->accept();
}

void PictureCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragFrom_ = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
}

void PictureCanvas::mouseMoveEvent(QMouseEvent* event)
{
    mouse_ = event->position();
    if (dragFrom_) {
        const QPointF distance = *mouse_ - *dragFrom_;
        dragFrom_ = mouse_;
        PanBy(distance);
        return;
    }
    Changed();
}

void PictureCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragFrom_.reset();
        unsetCursor();
    }
}

void PictureCanvas::leaveEvent(QEvent*)
{
    mouse_.reset();
    Changed();
}
