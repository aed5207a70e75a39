#pragma once

#include "imaging/Operations.h"
#include "pictures/FilledRows.h"
#include "pictures/Picture.h"

#include <functional>

// Runs operation with value on picture and returns the result. An operation
// in place rewrites picture itself (pass a copy to keep the original); one
// that makes a picture of a new size plans that size, allocates a bitmap of
// it ("Out of system resources" when it cannot be had; empty when a side is
// 0) and fills it, reading picture without changing it.
pictures::Picture RunOperation(const imaging::Operation& operation, int value, pictures::Picture picture);

// The result of RunOperation, made a part at a time (Operation::MakePart)
// with setting: its memory is had whole ("Out of system resources" when it
// cannot be; empty when a side is 0) and the pixels of first made, then it
// is handed out while the rest are made in the background, or by whoever
// reads them sooner (see Picture). Reads picture, which must stay as it is,
// without changing it.
pictures::Picture RunOperationInBackground(const imaging::Operation& operation, const imaging::PartSetting& setting,
                                 const pictures::Picture& picture, const imaging::PicturePart& first);

// Writes a result somewhere, reading each row once filled says it is final.
using ResultWriter = std::function<void(const imaging::ConstPixelRows& rows, const FilledRows& filled)>;

// Runs operation as RunOperation does and hands the result to write. A
// picture of a new size is filled on other threads, where the operation may
// use more than one, while write runs on this one: its first rows are
// written while the last are still being made. Raises what the operation
// raises, or else what write raises.
void RunOperationAndWrite(const imaging::Operation& operation, int value, pictures::Picture picture,
                          const ResultWriter& write);
