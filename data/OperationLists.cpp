// Prints what the manual page and the bash completion say about each
// operation, made from the one declaration, for the build to put in place:
//   operation-lists man             the manual page's OPERATIONS section
//   operation-lists names           the operations' names
//   operation-lists value-options   the options that take a value, as a case pattern
//   operation-lists options         per operation with a setting, the completion's case branch
#include "imaging/Operations.h"
#include "imaging/SettingText.h"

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
    else {
        std::fputs("usage: operation-lists man|names|value-options|options\n", stderr);
        return 2;
    }
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::perror("operation-lists: standard output");
        return 1;
    }
    return 0;
}
