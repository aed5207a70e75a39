#pragma once

#include "platform/TBitmap.h"

#include <QMimeData>

#include <memory>

// What a drag of the result pane carries: the picture as an image, for
// other programs, marked as this process's result pane; and whether data
// carries that mark.
std::unique_ptr<QMimeData> ResultDragData(const TBitmap& picture);
bool IsResultDrag(const QMimeData* data);
