#pragma once

#include "imaging/Operations.h"
#include "platform/TBitmap.h"

// Runs operation with value on picture and returns the result. An operation
// in place rewrites picture itself (pass a copy to keep the original); one
// that makes a picture of a new size plans that size, allocates a bitmap of
// it ("Out of system resources" when it cannot be had; empty when a side is
// 0) and fills it, reading picture without changing it.
TBitmap RunOperation(const imaging::Operation& operation, int value, TBitmap picture);
