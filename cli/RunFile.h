#pragma once

#include "cli/CommandLine.h"
#include "pictures/PictureFile.h"

#include <string>

// What became of a file that an operation ran on.
struct FileRun {
    std::string Failure;  // the text the window would show, names quoted; empty when it succeeded
    bool ShortOfMemory = false;  // whether it failed for memory
};

// Runs the steps in order on INPUT, each on the last one's result, and
// writes the last result to OUTPUT as kind (at quality), for a single run and
// each file of a batch alike: one decoding and one encoding, the pixels those
// of the single steps piped through BMP. Never throws: a failure is told in
// what it returns, OUTPUT left as it was.
FileRun RunFile(const std::vector<Step>& steps, const std::string& input, const PictureKind& kind, int quality,
                const std::string& output);
