/*
 * Builds the --help text: fixed usage lines, then an entry for each operation followed by one for
 * its setting, an entry for each general option, wrapped notes, and a fixed section with the exit
 * status and examples. Entry puts each name in a left column 26 characters wide and wraps the
 * description at 80 characters through WrappedAfter. Widths are counted in UTF-8 characters, not
 * bytes, so non-ASCII text stays aligned.
 */
#include "cli/HelpText.h"

#include "cli/GeneralOptions.h"
#include "imaging/Operations.h"
#include "imaging/SettingText.h"
#include "pictures/PictureFile.h"

#include <algorithm>
#include <cstddef>

namespace {

// How many characters wide text is: its bytes that begin a UTF-8 sequence.
std::size_t Columns(const std::string& text)
{
    std::size_t columns = 0;
    for (const char c : text)
        columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

// The words of text after line (which is column characters wide), wrapped
// at 80 characters, each further line indented to column.
std::string WrappedAfter(std::string line, const std::string& text, std::size_t column)
{
    constexpr std::size_t Width = 80;
    std::string result;
    bool lineHasWords = false;
    // The text is split at single spaces, so two spaces in a row yield an empty word. The loop
    // ends after the last word, the one with no space after it.
    for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
        end = text.find(' ', start);
        const std::string word = text.substr(start, end == std::string::npos ? end : end - start);
        // A word goes to a new line only when the current line already holds a word, so a word
        // wider than the line stays where it is instead of breaking again and again.
        if (lineHasWords && Columns(line) + 1 + Columns(word) > Width) {
            result += line + '\n';
            line = std::string(column, ' ');
            lineHasWords = false;
        }
        line += (lineHasWords ? " " : "") + word;
        lineHasWords = true;
    }
    return result + line + '\n';
}

// "  name    text": the name, then the text in a column of its own. A long
// name gets a line of its own.
std::string Entry(const std::string& name, const std::string& text)
{
    constexpr std::size_t Column = 26;
    std::string result;
    std::string line = "  " + name;
    // "  " plus the name plus a two-space gap must fit in 26 columns, so a name of 23 characters
    // or more takes a line of its own.
    if (Columns(line) + 2 > Column) {
        result = line + '\n';
        line.clear();
    }
    // Pads to column 26; after a break the empty line gets all 26 spaces.
    line += std::string(Column - std::min(Column, Columns(line)), ' ');
    return result + WrappedAfter(line, text, Column);
}

// A paragraph of text, wrapped.
std::string Wrapped(const std::string& text)
{
    return WrappedAfter(std::string(), text, 0);
}

std::string SettingEntry(const imaging::OperationSetting& setting)
{
    // Entry adds two more spaces, so a setting appears as "    -t, --threshold N", indented below
    // its operation.
    const std::string name = std::string("  -") + setting.ShortName + ", --" + setting.LongName +
                             (setting.TypedAsText ? " TEXT" : " N");
    return Entry(name, imaging::SettingText(setting));
}

}  // namespace

std::string HelpText(int threads)
{
    std::string text =
        "Usage: bmplab-cli OPERATION [OPTION]... [+ OPERATION [OPTION]...]... INPUT OUTPUT\n"
        "  or:  bmplab-cli OPERATION [OPTION]... [+ OPERATION [OPTION]...]... -o DIR INPUT...\n"
        "  or:  bmplab-cli --help | --version\n"
        "Runs one of bmplab's operations on the picture INPUT and writes the result\n"
        "to OUTPUT, or, with -o, on every INPUT, writing each result into DIR.\n"
        "A chain (gray + binarize -t 100 + rotate -a 30) runs its operations in order,\n"
        "each on the last one's result, with one decoding and one encoding; each takes\n"
        "its own options.\n"
        "\n"
        "Operations:\n";
    // Each operation's setting is listed right after it, which ties the option to its operation in
    // the text.
    for (const imaging::Operation& operation : imaging::Operations()) {
        text += Entry(operation.Name, operation.Summary);
        if (operation.Setting)
            text += SettingEntry(*operation.Setting);
    }
    text += "\n"
            "Options:\n";
    for (const GeneralOption& option : GeneralOptions())
        text += Entry(OptionSpelling(option), option.HelpText(threads));
    text +=
        "\n"
        "A short option takes its value attached or apart (-t100, -t 100; -o DIR apart\n"
        "only), a long one after '=' or apart. An argument beginning with '-' is a file\n"
        "name unless it is one of the options above.\n";
    // These paragraphs go through Wrapped because their kind lists vary in length; the blocks with
    // fixed text are laid out by hand.
    text += Wrapped("INPUT is read as the window's Load reads it, by its extension: " + KindNamesListed(false) +
                    ". '-' as INPUT is standard input, whose kind is told from its first bytes; '-' as OUTPUT is "
                    "standard output (BMP unless --format says otherwise), never a terminal.");
    text += Wrapped(
        "A file is written through a temporary file in its folder, so a failure leaves the old "
        "one as it was; a device or a FIFO named as OUTPUT is written into. A batch never writes "
        "over one of its INPUTs, nor over a result written earlier in the same run, nor into a "
        "result name that is no regular file: such an INPUT fails, and the others go on. A file "
        "that fails for memory while others are in flight is tried again alone after them. On a "
        "terminal a batch shows one progress line on standard error: files done and failed, time "
        "elapsed and time remaining; a batch with failures ends with 'bmplab-cli: F of N files "
        "failed'. Names that hold control characters are quoted in messages as a shell would read "
        "them back ('a'$'\\n''b.bmp').");
    text +=
        "\n"
        "Exit status:\n"
        "  0  every operation succeeded\n"
        "  1  an operation failed; each failure is one line on standard error,\n"
        "     'bmplab-cli: ', in a batch INPUT and ': ', then the text the window\n"
        "     shows; the failed OUTPUT is left as it was\n"
        "  2  usage error; nothing was read or written\n"
        "\n"
        "Examples:\n"
        "  bmplab-cli gray photo.jpg gray.png\n"
        "  bmplab-cli binarize --threshold 100 scan.bmp black-and-white.bmp\n"
        "  bmplab-cli rotate --angle 30 scan.bmp - | bmplab-cli contrast - out.jpg --quality 90\n"
        "  bmplab-cli negative -o out/ *.bmp *.jpg\n"
        "  bmplab-cli gray -- -hat.bmp hat.bmp\n";
    return text;
}
