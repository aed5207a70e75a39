#pragma once

// The command line's general options, declared once: the command line reads
// them, and --help, the manual page and the bash completion list them.

#include <span>
#include <string>

enum class OptionId { Setting, Format, Quality, OutputDir, Jobs, Quiet, Help, Version, EndOfOptions };

// Where the completion offers an option: after the operation, as the first
// word (an option asked for alone), or both.
enum class Offered { AfterOperation, First, Both };

struct GeneralOption {
    OptionId Id;
    const char* LongName;   // "" for "--" itself
    char ShortName;         // '\0' for none
    const char* ValueName;  // what its value is called ("N", "DIR"); nullptr when it takes none
    // Its text in --help; threads is the default of --jobs here.
    std::string (*HelpText)(int threads);
    // Its text in the manual page, in troff.
    const char* ManualText;
    Offered Completed = Offered::AfterOperation;
};

// In the order --help and the manual page list them.
std::span<const GeneralOption> GeneralOptions();

// As --help names it: "-f, --format KIND", "    --quality N", "--".
std::string OptionSpelling(const GeneralOption& option);
