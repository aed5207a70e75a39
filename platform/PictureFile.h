#pragma once

#include "platform/TBitmap.h"

#include <QString>

// Reads a picture file of the given Qt format ("bmp", "jpeg", ...) into a
// 24-bit bitmap. Raises "Cannot open file %s" when the file cannot be
// opened, and "<kindName> image is not valid" when its bytes are no picture
// of that format.
TBitmap ReadPictureFile(const QString& fileName, const char* format, const QString& kindName);

// Writes a 24-bit BMP file atomically; raises "Cannot create file %s".
void WriteBitmapFile(const QImage& image, const QString& fileName);
