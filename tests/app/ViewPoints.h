#pragma once

#include "app/PictureCanvas.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <cmath>

// The device pixel of a viewer's canvas that shows the middle of picture
// pixel (x, y): the canvas's scale is in device pixels, as its grab is.
inline QPoint DevicePointOf(const PictureCanvas& canvas, int x, int y)
{
    const QPointF at = (QPointF(x + 0.5, y + 0.5) - canvas.Origin()) * canvas.Scale();
    return QPoint(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
}

// The point of the canvas (where the mouse points) at the middle of picture
// pixel (x, y).
inline QPointF ViewPointOf(const PictureCanvas& canvas, int x, int y)
{
    return (QPointF(x + 0.5, y + 0.5) - canvas.Origin()) * canvas.Scale() / canvas.devicePixelRatioF();
}

// The mouse moved to a point of the canvas.
inline void PointAt(PictureCanvas& canvas, const QPointF& at)
{
    QMouseEvent move(QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &move);
}
