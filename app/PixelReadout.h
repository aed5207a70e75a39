#pragma once

#include "platform/TBitmap.h"
#include "platform/TPicture.h"

#include <QString>

// The pixel at (x, y) as the tooltip and the viewer's status line show it:
// "x 12, y 34: R 200, G 100, B 50, gray 122", the gray level being the one
// the operations compute (Luma). Empty outside the picture.
QString PixelReadout(const TBitmap& picture, int x, int y);
// The same of a pane's picture, never waiting for it: empty too for a row
// of a picture still arriving from its file that has not arrived yet.
QString PixelReadout(const TPicture& picture, int x, int y);
