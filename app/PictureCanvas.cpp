#include "app/PictureCanvas.h"

#include "app/PixelReadout.h"

#include "imaging/Halving.h"
#include "platform/TApplication.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// How far from the split's divider, in points, a press takes hold of it.
constexpr double GripDistance = 5;

}  // namespace

PictureCanvas::PictureCanvas(const TImage* pane, const TImage* source, const TImage* result, QWidget* parent)
    : QWidget(parent), pane_(pane), source_(source), result_(result)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(64, 48);
    // A copy made in the background is drawn as soon as the window's
    // thread comes to it.
    for (ReducedCopies* reduced : {&sourceReduced_, &resultReduced_, &differenceReduced_})
        reduced->OnMade = [this] { QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection); };
    difference_.OnMade = [this] { QMetaObject::invokeMethod(this, [this] { DifferenceMade(); }, Qt::QueuedConnection); };
}

std::optional<QPoint> PictureCanvas::PixelAt(const QPointF& viewPoint) const
{
    const QPointF at = origin_ + viewPoint / PointScale();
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
        scale_ = std::clamp(std::min(width() / double(Picture().Width()), height() / double(Picture().Height())) *
                                devicePixelRatioF(),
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
    const QPointF fixed = origin_ + anchor / PointScale();
    scale_ = std::clamp(scale, MinScale, MaxScale);
    fitted_ = false;
    origin_ = fixed - anchor / PointScale();
    KeepInView();
    Changed();
}

void PictureCanvas::PanBy(const QPointF& viewDistance)
{
    origin_ -= viewDistance / PointScale();
    KeepInView();
    Changed();
}

// The difference shown is asked for again now, so that the status line never
// tells the count of pictures the panes no longer hold.
void PictureCanvas::PictureChanged()
{
    if (Shown() == Showing::Difference)
        MakeDifferenceOrShowOwn();
    else
        LetDifferenceGo();
    if (fitted_)
        FitToView();
    else {
        KeepInView();
        Changed();
    }
    emit ShownChanged();
}

// The rows newly arrived are drawn, and the pixel under the mouse may be
// one of them.
void PictureCanvas::RowsArrived()
{
    Changed();
}

// At a whole scale the origin stays on the grid of device pixels, so that
// every picture pixel covers whole device pixels.
void PictureCanvas::KeepInView()
{
    const auto place = [](double origin, double pictureSide, double viewSide) {
        if (pictureSide <= viewSide)
            return (pictureSide - viewSide) / 2;
        return std::clamp(origin, 0.0, pictureSide - viewSide);
    };
    origin_ = QPointF(place(origin_.x(), Picture().Width(), width() / PointScale()),
                      place(origin_.y(), Picture().Height(), height() / PointScale()));
    if (scale_ >= 1 && scale_ == std::floor(scale_))
        origin_ = QPointF(std::round(origin_.x() * scale_) / scale_, std::round(origin_.y() * scale_) / scale_);
}

void PictureCanvas::Changed()
{
    AskForReducedCopies();
    update();
    QString pixel;
    if (mouse_) {
        if (const std::optional<QPoint> at = PixelAt(*mouse_))
            pixel = PixelReadout(*PaneUnder(*mouse_)->Picture(), at->x(), at->y());
    }
    emit StatusChanged(pixel, scale_);
}

// The other pane's while Space is held, the source's left of the split's
// divider and the result's right of it; the difference tells of the pane's
// own picture.
const TImage* PictureCanvas::PaneUnder(const QPointF& viewPoint) const
{
    switch (Shown()) {
    case Showing::OtherPicture:
        return pane_ == source_ ? result_ : source_;
    case Showing::Split:
        return viewPoint.x() < DividerX() ? source_ : result_;
    case Showing::OwnPicture:
    case Showing::Difference:
        break;
    }
    return pane_;
}

bool PictureCanvas::EitherArriving() const
{
    return source_->Picture()->Arriving() || result_->Picture()->Arriving();
}

bool PictureCanvas::Comparable() const
{
    const TBitmap& a = source_->Picture()->Bitmap();
    const TBitmap& b = result_->Picture()->Bitmap();
    return !a.Empty() && !b.Empty() && a.Width() == b.Width() && a.Height() == b.Height();
}

PictureCanvas::Showing PictureCanvas::Shown() const
{
    return Comparable() ? showing_ : Showing::OwnPicture;
}

void PictureCanvas::Show(Showing showing)
{
    showing_ = showing;
    if (Shown() == Showing::Difference)
        MakeDifferenceOrShowOwn();
    else
        LetDifferenceGo();
    Changed();  // the pixel under the mouse may be another picture's now
    emit ShownChanged();
}

// A difference whose memory cannot be had is reported, and the pane's own
// picture shown.
void PictureCanvas::MakeDifferenceOrShowOwn()
{
    // Asked for once both pictures are whole: the difference's thread would
    // wait for rows still arriving, and so would whatever stops it.
    if (EitherArriving()) {
        differing_.reset();
        return;
    }
    bool failed = true;
    Application->Handle([&] {
        const std::optional<PaneDifference::Made> made =
            difference_.Ready(source_->Picture()->Bitmap(), result_->Picture()->Bitmap());
        if (made) {
            drawnDifference_ = made->Picture;
            differing_ = made->Differing;
        } else
            differing_.reset();
        failed = false;
    });
    if (failed) {
        showing_ = Showing::OwnPicture;
        LetDifferenceGo();
    }
}

void PictureCanvas::DifferenceMade()
{
    if (Shown() != Showing::Difference)
        return;
    MakeDifferenceOrShowOwn();
    Changed();
    emit ShownChanged();
}

void PictureCanvas::LetDifferenceGo()
{
    difference_.Ask({}, {});
    differenceReduced_.Ask({}, 0);
    drawnDifference_ = {};
    differing_.reset();
}

int PictureCanvas::ReducedLevel(const TBitmap& picture) const
{
    int level = 0;
    while (scale_ * (1 << level) < 1 && std::min(picture.Width(), picture.Height()) >> (level + 1) >= 1)
        ++level;
    return level;
}

// The copies of a pane's picture that is not shown are kept while the pane
// holds it, so that Space and S show it at once. Those of a picture still
// arriving are asked for once it is whole: their thread would wait for its
// rows, and so would the window's to stop it.
void PictureCanvas::AskForReducedCopies()
{
    const Showing shown = Shown();
    const TImage* single = shown == Showing::OtherPicture ? (pane_ == source_ ? result_ : source_) : pane_;
    const auto ask = [&](ReducedCopies& reduced, const TImage* pane) {
        const TBitmap& picture = pane->Picture()->Bitmap();
        const bool drawn = !pane->Picture()->Arriving() &&
                           (shown == Showing::Split || (shown != Showing::Difference && pane == single));
        reduced.Ask(picture, drawn ? ReducedLevel(picture) : 0);
    };
    ask(sourceReduced_, source_);
    ask(resultReduced_, result_);
}

void PictureCanvas::WaitUntilReduced()
{
    sourceReduced_.WaitUntilMade();
    resultReduced_.WaitUntilMade();
}

TBitmap PictureCanvas::ReducedCopy(const TBitmap& picture, int level)
{
    const TBitmap copy = sourceReduced_.Made(picture, level);
    return copy.Empty() ? resultReduced_.Made(picture, level) : copy;
}

// Only the part of the picture in view is drawn, in device pixels. At a
// whole scale every picture pixel is a square of whole device pixels, and
// only the pixels in view are waited for; reduced, the picture is drawn from
// the copy halved as often as it takes to be no larger than the view wants,
// so that each screen pixel averages the area it covers instead of picking
// single pixels. A copy that is still being made in the background is not
// waited for: the copy drawn last stands in for it while it was of a
// picture of the same size, and the view is drawn again once it is made.
// Of a picture still arriving, only its arrived rows are drawn at a whole
// scale; reduced, the copy drawn last stands in until it is whole.
void PictureCanvas::Draw(QPainter& painter, ReducedCopies& reduced, const TBitmap& picture, int arrived)
{
    if (picture.Empty())
        return;
    const double ratio = devicePixelRatioF();
    const double left = std::max(0.0, std::floor(origin_.x()));
    const double top = std::max(0.0, std::floor(origin_.y()));
    const int level = ReducedLevel(picture);
    const bool whole = arrived >= picture.Height();
    const double right = std::min<double>(picture.Width(), std::ceil(origin_.x() + width() * ratio / scale_));
    const double bottom =
        std::min<double>(level == 0 ? arrived : picture.Height(), std::ceil(origin_.y() + height() * ratio / scale_));
    if (right <= left || bottom <= top)
        return;
    const QRectF to(std::round((left - origin_.x()) * scale_), std::round((top - origin_.y()) * scale_),
                    (right - left) * scale_, (bottom - top) * scale_);
    QImage pixels;
    QRectF from;
    if (level == 0) {
        const QRect part(QPoint(static_cast<int>(left), static_cast<int>(top)),
                         QPoint(static_cast<int>(right) - 1, static_cast<int>(bottom) - 1));
        pixels = whole ? picture.Copy(part) : picture.CopyArrived(part);
        from = QRectF(0, 0, right - left, bottom - top);
    } else {
        DrawnCopy& last = drawn_[&reduced];
        if (const TBitmap ready = whole ? reduced.Ready(picture, level) : TBitmap(); !ready.Empty())
            last = {ready, QSize(picture.Width(), picture.Height()), level};
        else if (last.Copy.Empty() || last.PictureSize != QSize(picture.Width(), picture.Height()) || last.Level != level)
            return;
        const double factor = 1 << level;
        pixels = last.Copy.Image();
        from = QRectF(left / factor, top / factor, (right - left) / factor, (bottom - top) / factor);
    }
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, level > 0);
    painter.drawImage(to, pixels, from);
    painter.restore();
}

void PictureCanvas::DrawPane(QPainter& painter, ReducedCopies& reduced, const TImage* pane)
{
    Draw(painter, reduced, pane->Picture()->Bitmap(), pane->Picture()->RowsArrived());
}

void PictureCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    try {
        switch (Shown()) {
        case Showing::OwnPicture:
        case Showing::OtherPicture: {
            const bool source = (pane_ == source_) == (Shown() == Showing::OwnPicture);
            DrawPane(painter, source ? sourceReduced_ : resultReduced_, source ? source_ : result_);
            break;
        }
        case Showing::Split: {
            const double divider = DividerX();
            painter.setClipRect(QRectF(0, 0, divider, height()));
            DrawPane(painter, sourceReduced_, source_);
            painter.setClipRect(QRectF(divider, 0, width() - divider, height()));
            DrawPane(painter, resultReduced_, result_);
            painter.setClipping(false);
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawLine(QPointF(divider, 0), QPointF(divider, height()));
            break;
        }
        case Showing::Difference:
            if (drawnDifference_.Width() == Picture().Width() && drawnDifference_.Height() == Picture().Height())
                Draw(painter, differenceReduced_, drawnDifference_, drawnDifference_.Height());
            break;
        }
    } catch (const std::exception& failure) {
        // Memory for a reduced copy or the difference could not be had.
        painter.setPen(palette().color(QPalette::BrightText));
        painter.drawText(rect(), Qt::AlignCenter, QString::fromUtf8(failure.what()));
    }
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
    case Qt::Key_Space:
        if (!event->isAutoRepeat() && Comparable() && showing_ != Showing::OtherPicture) {
            beforeSpace_ = showing_;
            Show(Showing::OtherPicture);
        }
        break;
    case Qt::Key_S:
        if (Comparable())
            Show(showing_ == Showing::Split ? Showing::OwnPicture : Showing::Split);
        break;
    case Qt::Key_D:
        if (Comparable())
            Show(showing_ == Showing::Difference ? Showing::OwnPicture : Showing::Difference);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PictureCanvas::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        if (showing_ == Showing::OtherPicture)
            Show(beforeSpace_);
        return;
    }
    QWidget::keyReleaseEvent(event);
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
    if (event->button() != Qt::LeftButton)
        return;
    if (Shown() == Showing::Split && std::abs(event->position().x() - DividerX()) <= GripDistance) {
        draggingDivider_ = true;
        return;
    }
    dragFrom_ = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void PictureCanvas::mouseMoveEvent(QMouseEvent* event)
{
    mouse_ = event->position();
    if (draggingDivider_) {
        dividerAt_ = std::clamp(mouse_->x() / std::max(width(), 1), 0.0, 1.0);
        update();
        return;
    }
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
        draggingDivider_ = false;
        dragFrom_.reset();
        unsetCursor();
    }
}

void PictureCanvas::leaveEvent(QEvent*)
{
    mouse_.reset();
    Changed();
}
