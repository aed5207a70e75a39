// Prints what the manual page and the bash completion say about each
// operation and each kind of picture, made from the one declaration of each,
// for the build to put in place:
//   operation-lists man             the manual page's OPERATIONS section
//   operation-lists names           the operations' names
//   operation-lists value-options   the options that take a value, as a case pattern
//   operation-lists options         per operation with a setting, the completion's case branch
//   operation-lists kinds-read      the names of the kinds read, as a text lists them
//   operation-lists kinds-written   the names of the kinds written, apart
//   operation-lists kinds-man       the same, as the manual page's --format shows them
//   operation-lists kinds-pattern   the extensions of the kinds read, either case, as a glob pattern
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
    else {
        std::fputs("usage: operation-lists man|names|value-options|options|kinds-read|kinds-written|kinds-man|"
                   "kinds-pattern\n",
                   stderr);
        return 2;
    }
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::perror("operation-lists: standard output");
        return 1;
    }
    return 0;
}
