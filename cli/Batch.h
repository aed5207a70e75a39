#pragma once

#include "cli/CommandLine.h"
#include "cli/PictureFiles.h"

#include <string>
#include <vector>

// One INPUT of a batch and where its result goes.
struct BatchFile {
    std::string Input;
    std::string Result;  // DIR/INPUT's name, with the extension of Kind when INPUT's cannot be written
    const PictureKind* Kind = nullptr;
    // Why the result may not be written (it would land on an INPUT or on an
    // earlier result of the run); empty when it may.
    std::string Refusal;
    // Whether it failed for memory while other files were in flight, to be
    // tried again alone once they are done.
    bool TryAlone = false;
};

// Each INPUT's result in dir, which exists; format is --format's kind, or
// nullptr.
std::vector<BatchFile> PlanBatch(const std::vector<std::string>& inputs, const std::string& dir,
                                 const PictureKind* format);

// Runs a batch: creates DIR when missing, then runs the operation on every
// INPUT, several at a time, going on past failures; a file that fails for
// memory while others are in flight is tried again alone after them. Returns
// the exit status: 0 when every file succeeded, 1 otherwise.
int RunBatch(const Request& request);
