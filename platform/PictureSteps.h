#pragma once

// The steps of reading and writing picture files that differ by kind, which
// the registry of kinds (PictureKinds.cpp) puts together.

#include "platform/PictureFile.h"

// Reading an open regular file: a bitmap's plain 24-bit rows straight into
// the picture's rows; any other file whole, then decoded.
TBitmap ReadBitmapFile(int fd, std::int64_t fileSize, const PictureKind& kind);
TBitmap ReadWholeFile(int fd, std::int64_t fileSize, const PictureKind& kind);

// Decoding a file's bytes.
TBitmap DecodeBitmap(const QByteArray& bytes, const PictureKind& kind);
TBitmap DecodeJpeg(const QByteArray& bytes, const PictureKind& kind);
TBitmap DecodePng(const QByteArray& bytes, const PictureKind& kind);
TBitmap DecodeIcon(const QByteArray& bytes, const PictureKind& kind);

// Writing a file's bytes: a 24-bit bitmap straight from the rows, JPEG and
// PNG through Qt's writers.
bool WriteBitmap(int fd, const PictureToWrite& picture);
bool WriteJpeg(int fd, const PictureToWrite& picture);
bool WritePng(int fd, const PictureToWrite& picture);
