#pragma once

#include "imaging/Operations.h"
#include "pictures/PictureFile.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

// One operation of a chain, with its setting's value (a text typed as the
// window's box takes it is read as the box reads it; the default when not
// given).
struct Step {
    const imaging::Operation* Operation = nullptr;
    int SettingValue = 0;
};

// What a well-formed command line asks for.
struct Request {
    enum class Action { Operate, Help, Version };
    Action What = Action::Operate;
    std::vector<Step> Steps;  // run in order, each on the last one's result
    const PictureKind* Format = nullptr;  // --format's kind; nullptr when not given
    std::optional<int> Quality;  // --quality; the kind's DefaultQuality when not given
    std::optional<std::string> OutputDir;  // a batch when set
    std::optional<int> Jobs;
    bool Quiet = false;
    std::vector<std::string> Inputs;  // one unless a batch
    // Only when not a batch: OUTPUT and the kind it is written as.
    std::string Output;
    const PictureKind* OutputKind = nullptr;
};

// The command line after the program's name, read the conventional way:
// options before, between or after the other arguments; "--NAME VALUE",
// "--NAME=VALUE", "-X VALUE" or "-XVALUE" ("-o DIR" apart only); "--" ends
// the options. Any other argument beginning with "-" ("-", "-hat.bmp",
// "-out.bmp") is a file name. A "+" alone (before "--") starts the next
// operation of a chain, and an operation's option belongs to the operation
// whose part of the line it is in. Returns the request, or the problem in one line
// for a usage error.
std::variant<Request, std::string> ReadRequest(const std::vector<std::string>& arguments);
