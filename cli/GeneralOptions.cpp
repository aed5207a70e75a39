/*
 * Holds the single table of general options. Each entry pairs its id, names and value name with a
 * function that produces its --help text and with its troff text for the manual page. The help
 * functions all take the thread count so they share one signature, but only JobsHelp uses it.
 * GeneralOptions exposes the table in its order, and OptionSpelling formats the name column of one
 * entry.
 */
#include "cli/GeneralOptions.h"

#include "pictures/PictureFile.h"

namespace {

std::string FormatHelp(int)
{
    // Both kind lists come from the picture kinds, so the text follows whatever kinds can be
    // written.
    return "the kind to write: " + KindNamesListed(true) + " (default: by OUTPUT's name, " +
           KindNamesListed(true, ".") + ", case ignored; BMP when it has no extension)";
}

std::string QualityHelp(int)
{
    return "JPEG quality, 1..100, default " + std::to_string(DefaultJpegQuality) +
           "; for WebP: lossy at N (default lossless)";
}

std::string OutputDirHelp(int)
{
    return "a batch: each INPUT's result goes into DIR (created when missing) under INPUT's name; its extension "
           "is that of --format when given, and .bmp when INPUT's kind cannot be written";
}

std::string JobsHelp(int threads)
{
    // threads is the default --jobs would use here, which HelpText passes through.
    return "a batch: N files at a time, each on its share of the cores; default the number of cores, or "
           "BMPLAB_THREADS when set (" + std::to_string(threads) + " here)";
}

std::string QuietHelp(int) { return "no progress line"; }
std::string HelpHelp(int) { return "print this help and exit"; }
std::string VersionHelp(int) { return "print the version and exit"; }
std::string EndHelp(int) { return "end of options: every later argument is a file name"; }

// The order matters twice: the reader takes the first entry whose name matches, and --help and the
// manual list the entries in this order. EndOfOptions, with its empty long name, comes last.
constexpr GeneralOption Options[] = {
    {OptionId::Format, "format", 'f', "KIND", FormatHelp, "The kind to write, whatever the output's name."},
    {OptionId::Quality, "quality", '\0', "N", QualityHelp,
     "JPEG quality, 1 to 100; default 92.\nFor WebP, the file is lossy at\n.I N\ninstead of lossless."},
    {OptionId::OutputDir, "output-dir", 'o', "DIR", OutputDirHelp,
     "Batch mode: every\n.IR INPUT 's\nresult goes into\n.I DIR\n(created when missing) under the input's name\n"
     ".RB ( \\-\\-format 's\nextension when given,\n.I .bmp\nwhen the input's kind cannot be written).\n"
     "A result that would land on an input (by name or through a link), or on an\n"
     "earlier result of the same run, or whose name is there and is no regular file\n"
     "(a FIFO, a device, a folder), is refused for that file; the others go on.\n"
     "A file that fails for memory while others are in flight is tried again\nalone once they are done.\n"
     ".I DIR\ncannot be\n.BR \\- ."},
    {OptionId::Jobs, "jobs", 'j', "N", JobsHelp,
     "Batch mode: work on\n.I N\nfiles at a time, each on its share of the cores; default the number of\n"
     "cores, or\n.B BMPLAB_THREADS\nwhen set."},
    {OptionId::Quiet, "quiet", '\0', nullptr, QuietHelp,
     "No progress line.\nThe progress line (files done of all, failures, time spent, time left) is\n"
     "written to standard error only when it is a terminal and there are several\nfiles. A batch with failures "
     "ends with\n.BR \"bmplab\\-cli: \\fIF\\fB of \\fIN\\fB files failed\" ."},
    {OptionId::Help, "help", 'h', nullptr, HelpHelp, "Print the usage text and exit.", Offered::Both},
    {OptionId::Version, "version", '\0', nullptr, VersionHelp, "Print the version and exit.", Offered::First},
    {OptionId::EndOfOptions, "", '\0', nullptr, EndHelp,
     "Everything after it is a file name, even when it starts with\n.BR \\- ."},
};

}  // namespace

std::span<const GeneralOption> GeneralOptions()
{
    return Options;
}

std::string OptionSpelling(const GeneralOption& option)
{
    // Four spaces match the width of "-f, ", so options without a short name line up with their
    // long names.
    std::string spelling = option.ShortName ? std::string("-") + option.ShortName + ", " : "    ";
    spelling += std::string("--") + option.LongName;
    if (option.ValueName)
        spelling += std::string(" ") + option.ValueName;
    // EndOfOptions has an empty long name, so the spelling built above would be a bare "--"; it is
    // replaced by "--" alone, with no indent.
    return option.Id == OptionId::EndOfOptions ? "--" : spelling;
}
