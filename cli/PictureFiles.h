#pragma once

#include "pictures/FilledRows.h"
#include "pictures/Picture.h"
#include "pictures/PictureFile.h"

#include <string>

// The command line's uses of the picture files: reading INPUT and writing
// OUTPUT. "-" is standard input or output.

// Reads INPUT as the window's Load reads it. Standard input's kind is told
// from its first bytes, and no more of it is read than its kind claims.
// Raises the window's texts.
pictures::Picture ReadInput(const std::string& input);

// Writes rows as kind (JPEG at quality) to output, atomically for a file,
// each row once filled says it is final; a JPEG or PNG carries colourProfile
// (the input's). Raises the window's texts, or, when the reader of standard
// output has gone, what StandardOutputFailure says.
void WriteOutput(const imaging::ConstPixelRows& rows, const FilledRows& filled, const PictureKind& kind, int quality,
                 const std::string& output, const std::string& colourProfile);

// Why writing to standard output failed: its reader has gone (a pipe whose
// other end was closed: "Cannot write to standard output: Broken pipe"), or
// the window's "Cannot create file -".
std::string StandardOutputFailure();
