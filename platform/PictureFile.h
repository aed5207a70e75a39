#pragma once

#include "platform/TBitmap.h"

#include <QByteArray>
#include <QString>

// The largest picture that is decoded, in pixels (for example 16384 x 8192);
// a larger one raises "Out of system resources" before its pixels are read.
inline constexpr long long MaxPicturePixels = 1LL << 27;

// Reads a picture file of the given Qt format ("bmp", "jpeg", "png", "ico")
// into a 24-bit bitmap. Raises "Cannot open file %s" when the name is no
// readable file, and otherwise what DecodePicture raises.
TBitmap ReadPictureFile(const QString& fileName, const char* format, const QString& kindName);

// Decodes the bytes of a picture file. Raises "<kindName> image is not valid"
// when they are no complete picture of that format, and "Out of system
// resources" when the picture is too large to hold. Palette indexes past the
// palette give black; pixels that a compressed bitmap leaves out take
// palette index 0, and so do the pixels of a run whose data is cut short.
TBitmap DecodePicture(const QByteArray& bytes, const char* format, const QString& kindName);

// Writes a 24-bit BMP file atomically; raises "Cannot create file %s".
void WriteBitmapFile(const QImage& image, const QString& fileName);
