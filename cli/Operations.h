#pragma once

#include "platform/TBitmap.h"

#include <QString>

#include <span>

// One operation of the command line: its name, its option if it has one,
// and the step that turns the source picture into the result.
struct CliOperation {
    const char* Name;
    const char* Summary;
    // The option's letter, the name of its value in the usage text and its
    // default; nullptr when the operation takes none.
    const char* Option = nullptr;
    const char* ValueName = nullptr;
    const char* Default = nullptr;
    // The range of a whole-number value; a value read as text has none.
    bool Numeric = false;
    int Min = 0, Max = 0;
    // An empty picture is refused, as the window's guard does.
    bool Guarded = true;
    // Takes the working copy of the source picture and returns the result.
    TBitmap (*Run)(TBitmap picture, const QString& value);
};

std::span<const CliOperation> CliOperations();
const CliOperation* FindCliOperation(const QString& name);
