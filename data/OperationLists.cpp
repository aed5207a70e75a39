// Prints what the manual page and the bash completion say about each
// operation, each kind of picture and each general option, made from the one
// declaration of each, for the build to put in place:
//   operation-lists man             the manual page's OPERATIONS section
//   operation-lists names           the operations' names
//   operation-lists value-options   the options that take a value, as a case pattern
//   operation-lists options         per operation with a setting, the completion's case branch
//   operation-lists kinds-read      the names of the kinds read, as a text lists them
//   operation-lists kinds-written   the names of the kinds written, apart
//   operation-lists kinds-man       the same, as the manual page's --format shows them
//   operation-lists kinds-pattern   the extensions of the kinds read, either case, as a glob pattern
//   operation-lists general-man     the manual page's entries of the general options
//   operation-lists general-names   the spellings of the general options offered after the operation, apart
//   operation-lists general-first   the same of those offered as the first word
//   operation-lists general-numbers the general options that take a number, as a case pattern
//   operation-lists general-format  the options that take a kind, as a case pattern
//   operation-lists general-folder  the options that take a folder, as a case pattern
#include "cli/GeneralOptions.h"
#include "imaging/Operations.h"
#include "imaging/SettingText.h"
#include "pictures/PictureFile.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Text as troff prints it: backslashes and minus signs escaped, and a line
// never begins with a control character.
std::string Troff(std::string_view text)
{
    std::string result = text.starts_with('.') || text.starts_with('\'') ? "\\&" : "";
    for (const char c : text) {
        if (c == '\\' || c == '-')
            result += '\\';
        result += c;
    }
    return result;
}

// A sentence from a summary: its first letter capitalised, a full stop at
// its end.
std::string Sentence(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text + ".";
}

std::string ManualSection()
{
    std::string text;
    for (const imaging::Operation& operation : imaging::Operations()) {
        text += ".TP\n.B " + Troff(operation.Name) + "\n" + Troff(Sentence(operation.Summary)) + "\n";
        if (!operation.Setting)
            continue;
        const imaging::OperationSetting& setting = *operation.Setting;
        text += ".RS\n.TP\n.BR \\-" + std::string(1, setting.ShortName) + " \", \" \\-\\-" + Troff(setting.LongName) +
                " \" \\fI" + (setting.TypedAsText ? "TEXT" : "N") + "\\fR\"\n" +
                Troff(Sentence(imaging::SettingText(setting))) + "\n.RE\n";
    }
    return text;
}

std::string Names()
{
    std::string text;
    for (const imaging::Operation& operation : imaging::Operations()) {
        if (!text.empty())
            text += ' ';
        text += operation.Name;
    }
    return text;
}

std::string ValueOptions()
{
    std::string text;
    for (const imaging::Operation& operation : imaging::Operations()) {
        if (!operation.Setting)
            continue;
        if (!text.empty())
            text += '|';
        text += std::string("-") + operation.Setting->ShortName + "|--" + operation.Setting->LongName;
    }
    return text;
}

std::string OptionBranches()
{
    std::string text;
    for (const imaging::Operation& operation : imaging::Operations()) {
        if (!operation.Setting)
            continue;
        if (!text.empty())
            text += '\n';
        text += std::string("            ") + operation.Name + ") options+=\" -" + operation.Setting->ShortName +
                " --" + operation.Setting->LongName + "\" ;;";
    }
    return text;
}

std::string KindsWritten(const std::string& before, const std::string& after, const std::string& between)
{
    std::string text;
    for (const KindName& named : PictureKindNames())
        if (named.Kind->Writable) {
            if (!text.empty())
                text += between;
            text.append(before).append(named.Name).append(after);
        }
    return text;
}

std::string KindsPattern()
{
    std::string text;
    for (const KindName& named : PictureKindNames()) {
        std::string upper = named.Name;
        for (char& c : upper)
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (!text.empty())
            text += '|';
        text.append(named.Name).append("|").append(upper);
    }
    return "@(" + text + ")";
}

// "-f --format", "--quality", "--": each spelling of option.
std::string Spellings(const GeneralOption& option, const char* between)
{
    std::string text = option.ShortName ? std::string("-") + option.ShortName + between : "";
    return text + "--" + option.LongName;
}

// The manual page's heading of option: its spellings in bold, its value in
// italics; a kind's value lists the kinds written.
std::string ManualHeading(const GeneralOption& option)
{
    std::string heading = option.ShortName || option.ValueName ? ".BR " : ".B ";
    if (option.ShortName)
        heading.append("\\-").append(1, option.ShortName).append(" \", \" ");
    heading.append("\\-\\-").append(Troff(option.LongName));
    if (option.ValueName && std::string_view(option.ValueName) == "KIND")
        heading.append(" \" ").append(KindsWritten("\\fB", "\\fR", "|")).append("\"");
    else if (option.ValueName)
        heading.append(" \" \\fI").append(option.ValueName).append("\\fR\"");
    return heading;
}

std::string GeneralManual()
{
    std::string text;
    for (const GeneralOption& option : GeneralOptions())
        text += ".TP\n" + ManualHeading(option) + "\n" + option.ManualText + "\n";
    return text;
}

// The spellings of the options the completion offers where, apart.
std::string GeneralNames(Offered where)
{
    std::string text;
    for (const GeneralOption& option : GeneralOptions())
        if (option.Completed == where || option.Completed == Offered::Both)
            text.append(text.empty() ? "" : " ").append(Spellings(option, " "));
    return text;
}

// The options whose value is called value, as a case pattern.
std::string GeneralTaking(std::string_view value)
{
    std::string text;
    for (const GeneralOption& option : GeneralOptions())
        if (option.ValueName && option.ValueName == value)
            text.append(text.empty() ? "" : "|").append(Spellings(option, "|"));
    return text;
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::string_view piece = argc == 2 ? argv[1] : "";
    std::string text;
    if (piece == "man")
        text = ManualSection();
    else if (piece == "names")
        text = Names();
    else if (piece == "value-options")
        text = ValueOptions();
    else if (piece == "options")
        text = OptionBranches();
    else if (piece == "kinds-read")
        text = KindNamesListed(false);
    else if (piece == "kinds-written")
        text = KindsWritten("", "", " ");
    else if (piece == "kinds-man")
        text = KindsWritten("\\fB", "\\fR", "|");
    else if (piece == "kinds-pattern")
        text = KindsPattern();
    else if (piece == "general-man")
        text = GeneralManual();
    else if (piece == "general-names")
        text = GeneralNames(Offered::AfterOperation);
    else if (piece == "general-first")
        text = GeneralNames(Offered::First);
    else if (piece == "general-numbers")
        text = GeneralTaking("N");
    else if (piece == "general-format")
        text = GeneralTaking("KIND");
    else if (piece == "general-folder")
        text = GeneralTaking("DIR");
    else {
        std::fputs("usage: operation-lists man|names|value-options|options|kinds-read|kinds-written|kinds-man|"
                   "kinds-pattern|general-man|general-names|general-first|general-numbers|general-format|general-folder\n",
                   stderr);
        return 2;
    }
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::perror("operation-lists: standard output");
        return 1;
    }
    return 0;
}
