#pragma once

// The picture files as the window names them: file names as QStrings (see
// FileNames.h), bytes as QByteArrays, pictures as TBitmaps; each as the
// picture library's own (pictures/PictureFile.h) does it.

#include "pictures/PictureFile.h"
#include "platform/TBitmap.h"

#include <QByteArray>
#include <QString>

const PictureKind& PictureKindOf(const QString& fileName);
const PictureKind* PictureKindNamed(const QString& name);
const PictureKind& WrittenKindOf(const QString& fileName);
const PictureKind* PictureKindOfContent(const QByteArray& bytes);

TBitmap ReadPictureFile(const QString& fileName, const PictureKind& kind);
TBitmap ReadPictureFile(const QString& fileName, const PictureKind& kind, ArrivingPixels& arriving);
TBitmap DecodePicture(const QByteArray& bytes, const PictureKind& kind);
TBitmap ReadPictureStream(int fd, const QString& name);

void WritePictureFile(const imaging::ConstPixelRows& rows, const PictureKind& kind, const QString& fileName,
                      int quality = DefaultJpegQuality, const FilledRows* filled = nullptr,
                      const QByteArray& colourProfile = {}, FifoWithoutReader fifo = FifoWithoutReader::Wait);
void WritePicture(const imaging::ConstPixelRows& rows, const PictureKind& kind, int fd, const QString& name,
                  int quality = DefaultJpegQuality, const FilledRows* filled = nullptr,
                  const QByteArray& colourProfile = {});
