#pragma once

#include "imaging/Operations.h"
#include "platform/PictureFile.h"

#include <QString>

// What became of a file that an operation ran on.
struct FileRun {
    QString Failure;  // the text the window would show, names quoted; empty when it succeeded
    bool ShortOfMemory = false;  // whether it failed for memory
};

// Runs operation with value on INPUT and writes the result to OUTPUT as kind
// (JPEG at quality), for a single run and each file of a batch alike. Never
// throws: a failure is told in what it returns, OUTPUT left as it was.
FileRun RunFile(const imaging::Operation& operation, int value, const QString& input, const PictureKind& kind,
                int quality, const QString& output);
