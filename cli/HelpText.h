#pragma once

#include <string>

// The text of --help: every operation with its option, range and default,
// every general option, the exit status and examples. threads is the default
// of --jobs here.
std::string HelpText(int threads);

// The one line that follows a usage error.
inline const char* const HelpHint = "Try 'bmplab-cli --help'.";
