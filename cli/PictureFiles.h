#pragma once

#include "platform/FilledRows.h"
#include "platform/TBitmap.h"

#include <QString>

#include <optional>

// The command line's uses of the picture files of platform/: which kinds it
// can write, reading INPUT and writing OUTPUT. "-" is standard input or
// output.

// A kind of picture file that can be written.
struct WritableKind {
    QString Name;       // as --format takes it
    QString Extension;  // what a batch result's name ends in, without the dot
};

// The kind --format names ("bmp", "png", "jpg", case ignored), or nothing.
std::optional<WritableKind> WritableKindNamed(const QString& name);
// The kind that OUTPUT's name says: its extension's, BMP without one;
// nothing when the extension names no kind that can be written.
std::optional<WritableKind> WritableKindOfName(const QString& fileName);

// Reads INPUT as the window's Load reads it; standard input's kind is told
// from its first bytes. Raises the window's texts.
TBitmap ReadInput(const QString& input);

// Writes rows as kind (JPEG at quality) to output, atomically for a file,
// each row once filled says it is final; a JPEG or PNG carries colourProfile
// (the input's). Raises the window's texts.
void WriteOutput(const imaging::ConstPixelRows& rows, const FilledRows& filled, const WritableKind& kind, int quality,
                 const QString& output, const QByteArray& colourProfile);
