#pragma once

#include "imaging/PixelRows.h"
#include "platform/TImage.h"

#include <functional>

// The frame every image operation shares. An operation takes the source
// pane's picture, rewrites a working copy of it and hands the copy to the
// result pane; results never feed the next operation.

// The empty-picture guard: when the source pane holds no picture, reports
// "請載入圖檔!!" and returns false.
bool SourcePictureLoadedOrReported(const TImage& source);

// Copies the source pane's picture into a working bitmap, runs step over its
// rows and hands the result to the result pane, under the busy cursor.
// Whatever step raises leaves the result pane as it was.
void ShowProcessedCopy(const TImage& source, TImage& result,
                       const std::function<void(const imaging::PixelRows&)>& step);
