#pragma once

// A chain of steps that each make every pixel from that pixel alone, run on
// a picture's rows as its decoder delivers them while a writer writes the
// rows that are done: decoding, the steps and encoding overlap.

#include "imaging/PixelRows.h"
#include "pictures/Codecs.h"
#include "pictures/FilledRows.h"
#include "pictures/Picture.h"

#include <functional>
#include <optional>
#include <span>
#include <string>

// One step of such a chain: an operation's Rewrite, with its value.
struct PixelRewrite {
    void (*Rewrite)(const imaging::PixelRows& rows, int value);
    int Value;
};

// Decodes a picture into destination (telling it the orientation and the
// colour profile before its Start), raising the user's texts.
using PictureDecoding = std::function<pictures::DecodedFacts(pictures::RowsDestination& destination)>;

// Writes a result that carries colourProfile, reading each row once filled
// says it is final.
using ProfiledWriter = std::function<void(const imaging::ConstPixelRows& rows, const FilledRows& filled,
                                          const std::string& colourProfile)>;

// Decodes with decode on a thread of its own. Each batch of rows it delivers
// has every rewrite run on it, in order, on that thread, and is then final
// for write, which runs on this thread meanwhile with the file's colour
// profile. The last row is final only once decode has succeeded (the end of
// a file can still make it no complete picture): a decoding that fails, at
// any row, abandons the rows and so fails the write. Returns nothing once
// the result is written.
//
// When the rows cannot be written as they arrive (a picture turned after
// decoding, or no thread to decode on, when it is decoded on this one),
// nothing is written and no rewrite is run: the picture is returned, upright
// and with its colour profile, for the caller to run the steps on.
//
// Raises what decode raises, or else what write raises.
std::optional<pictures::Picture> RewriteWhileDecoding(const PictureDecoding& decode,
                                                      std::span<const PixelRewrite> rewrites,
                                                      const ProfiledWriter& write);
