/*
 * Turns the arguments after the program's name into a Request, or into one line describing a usage
 * problem. Reader walks the arguments once. It splits them at each "+" into parts whose first word
 * names an operation, and it records every option in found_ together with the part it appeared in.
 * Complete then builds the steps and applies the recorded options, so an option's value is checked
 * only once every operation is known. The first failure stores its text in problem_ and ends the
 * reading; Help and Version are settled before the operations are looked up.
 */
#include "cli/CommandLine.h"

#include "cli/GeneralOptions.h"
#include "cli/PictureFiles.h"
#include "cli/QuotedName.h"
#include "pictures/Exception.h"
#include "pictures/FileNames.h"
#include "pictures/StrToInt.h"

#include <algorithm>
#include <climits>

namespace {

// An option as found on the command line.
struct Found {
    OptionId Id;
    const imaging::OperationSetting* Setting = nullptr;  // for OptionId::Setting
    std::string Spelling;                      // "-t" or "--threshold", for messages
    std::string Value;
    std::size_t Part = 0;  // which operation's part of the line it is in
};

// A whole number written in decimal, with an optional sign, in min..max.
std::optional<int> WholeNumber(const std::string& text, int min, int max)
{
    // Only ASCII digits after one optional sign are accepted, so an empty text, a lone "-" or "+",
    // spaces and "1e3" all fail.
    const bool negative = text.starts_with('-');
    const std::size_t first = negative || text.starts_with('+') ? 1 : 0;
    if (first == text.size())
        return std::nullopt;
    long long number = 0;
    for (std::size_t at = first; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return std::nullopt;
        number = number * 10 + (text[at] - '0');
        // The cap of INT_MAX + 1 still lets "-2147483648" through as INT_MIN. It also stops
        // accumulating long before long long could overflow: "99999999999" is refused at its tenth
        // digit, since 9999999999 exceeds the cap.
        if (number > static_cast<long long>(INT_MAX) + 1)
            return std::nullopt;  // beyond any range, and no overflow
    }
    if (negative)
        number = -number;
    // The range is checked after the sign is applied, so "-0" is 0 and "-5" fails a range of
    // 0..255.
    if (number < min || number > max)
        return std::nullopt;
    return static_cast<int>(number);
}

// For example, --jobs with 1 and INT_MAX gives "1 or more", and a threshold of 0 and 255 gives
// "0..255".
std::string RangeText(int min, int max)
{
    return max == INT_MAX ? std::to_string(min) + " or more" : std::to_string(min) + ".." + std::to_string(max);
}

// Whether argument is "-" and one character: one that UTF-8 writes in up to
// three bytes, or a byte that is no part of valid UTF-8.
bool IsDashAndOneCharacter(const std::string& argument)
{
    if (argument.size() < 2 || argument[0] != '-')
        return false;
    // A length of zero counts as one byte, so "-" followed by a stray byte still counts as one
    // character. "-é" is 1 + 2 bytes and qualifies; "-ab" has a byte left over and does not.
    const int length = ValidUtf8Sequence(reinterpret_cast<const unsigned char*>(argument.data()) + 1, argument.size() - 1);
    const std::size_t characterBytes = length == 0 ? 1 : static_cast<std::size_t>(length);
    return characterBytes <= 3 && argument.size() == 1 + characterBytes;
}

class Reader {
public:
    explicit Reader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    std::variant<Request, std::string> Read()
    {
        // The other arguments of each operation's part of the line.
        std::vector<std::vector<std::string>> parts(1);
        // next_ is a member because TakeOption also advances it when it consumes an option's
        // separate value.
        for (next_ = 0; next_ < arguments_.size();) {
            const std::string argument = arguments_[next_++];
            // "+" and options are recognized only before "--"; after it, every argument, "+"
            // included, joins the current part as a file name.
            if (!optionsEnded_ && argument == "+") {
                parts.emplace_back();
            } else if (optionsEnded_ || !IsOption(argument)) {
                parts.back().push_back(argument);
            } else if (argument == "--") {
                optionsEnded_ = true;
            } else if (!TakeOption(argument, parts.size() - 1)) {
                return problem_;
            }
        }
        return Complete(parts);
    }

private:
    // "-" alone is a file name, and so is "-" followed by more than one
    // character (not "--") unless the first is an option that takes its value
    // attached ("-t100").
    static bool IsOption(const std::string& argument)
    {
        if (argument.starts_with("--") || IsDashAndOneCharacter(argument))
            return true;
        // Examples: "-t100" is an option because t takes a value. "-hat.bmp" is a file name
        // because h (help) takes none. "-out.bmp" is a file name because o is excluded below.
        if (argument.size() < 3 || argument[0] != '-')
            return false;
        Found found;
        bool takesValue = false;
        return FindShort(argument[1], found, takesValue) && takesValue && found.Id != OptionId::OutputDir;
    }

    // "-o" takes its folder apart only: "-out.bmp" stays a file name, never a
    // batch into a folder "ut.bmp".
    static bool FindShort(char letter, Found& found, bool& takesValue)
    {
        // Options without a short name carry '\0', which is excluded so that it never matches.
        return Find([&](const char*, char shortName) { return shortName != '\0' && letter == shortName; },
                    found, takesValue);
    }

    bool TakeOption(const std::string& argument, std::size_t part)
    {
        Found found;
        found.Part = part;
        bool takesValue = false;
        std::optional<std::string> attached;
        if (argument.starts_with("--")) {
            const std::size_t equals = argument.find('=');
            // For "--quality=90" the '=' is at index 9, so the name is substr(2, 7), "quality",
            // and "90" is attached. Without '=', npos takes the rest of the argument as the name.
            const std::string name = argument.substr(2, equals == std::string::npos ? equals : equals - 2);
            if (equals != std::string::npos)
                attached = argument.substr(equals + 1);
            found.Spelling = "--" + name;
            if (!Find([&](const char* longName, char) { return name == longName; }, found, takesValue))
                return Fail("unknown option " + QuotedArgument(found.Spelling));
            if (attached && !takesValue)
                return Fail("option '" + found.Spelling + "' takes no value");
        } else if (IsDashAndOneCharacter(argument)) {
            found.Spelling = argument;
            if (!FindShort(argument[1], found, takesValue))
                return Fail("unknown option " + QuotedArgument(found.Spelling));
        } else {
            // A short option with its value attached: its letter is one of
            // the options' (IsOption).
            found.Spelling = argument.substr(0, 2);
            // The result is ignored because IsOption has already found a value-taking option for
            // this letter.
            FindShort(argument[1], found, takesValue);
            attached = argument.substr(2);
        }
        if (takesValue) {
            if (!attached && next_ >= arguments_.size())
                return Fail("option '" + found.Spelling + "' needs a value");
            // A separate value is taken as it stands, even when it begins with "-" or is "+", so
            // "-d -5" gives an offset of -5.
            found.Value = attached ? *attached : arguments_[next_++];
        }
        // Options are only recorded here: a setting's value cannot be checked until Complete knows
        // which operation its part names.
        found_.push_back(found);
        return true;
    }

    template <typename Matches>
    static bool Find(Matches matches, Found& found, bool& takesValue)
    {
        // General options are searched before the operations' settings. EndOfOptions is skipped
        // because its empty long name would otherwise make "--=x" match it.
        for (const GeneralOption& option : GeneralOptions())
            if (option.Id != OptionId::EndOfOptions && matches(option.LongName, option.ShortName)) {
                found.Id = option.Id;
                takesValue = option.ValueName != nullptr;
                return true;
            }
        // The first operation whose setting matches is recorded. TakeValue later compares that
        // setting by long name against the setting of the part's own operation.
        for (const imaging::Operation& operation : imaging::Operations())
            if (operation.Setting && matches(operation.Setting->LongName, operation.Setting->ShortName)) {
                found.Id = OptionId::Setting;
                found.Setting = &*operation.Setting;
                takesValue = true;
                return true;
            }
        return false;
    }

    std::variant<Request, std::string> Complete(std::vector<std::vector<std::string>> parts)
    {
        Request request;
        // Help wins over Version whatever their order on the line.
        for (const Found& found : found_) {
            if (found.Id == OptionId::Help)
                request.What = Request::Action::Help;
            if (found.Id == OptionId::Version && request.What != Request::Action::Help)
                request.What = Request::Action::Version;
        }
        if (request.What != Request::Action::Operate)
            return request;

        // Each part names its operation first; the files may stand in any part.
        std::vector<std::string> positional;
        std::string name;
        for (const std::vector<std::string>& part : parts) {
            // A part is empty when the line has no arguments or a "+" comes first, twice in a row
            // or last. The message depends on whether a step came before it.
            if (part.empty())
                return std::string(request.Steps.empty() ? "no operation given" : "no operation given after '+'");
            Step step{imaging::FindOperation(part.front())};
            if (!step.Operation)
                return "unknown operation " + QuotedArgument(part.front());
            // The default is set first so that a later option for this part can overwrite it.
            if (const auto& setting = step.Operation->Setting)
                step.SettingValue = setting->Default;
            request.Steps.push_back(step);
            name += (name.empty() ? "" : " + ") + part.front();
            // Files may stand in any part: "gray a.bmp + negative b.bmp" yields the files a.bmp
            // and b.bmp.
            positional.insert(positional.end(), part.begin() + 1, part.end());
        }

        // Options are applied in the order they appeared, so a repeated option keeps its last
        // value.
        for (const Found& found : found_)
            if (!TakeValue(found, request))
                return problem_;

        if (request.OutputDir) {
            if (positional.empty())
                return std::string("no INPUT given");
            // Only standard input is refused here; whether results may be written is decided per
            // file when the batch is planned.
            if (std::find(positional.begin(), positional.end(), "-") != positional.end())
                return std::string("standard input ('-') cannot be part of a batch (-o)");
            request.Inputs = positional;
        } else {
            if (request.Jobs)
                return std::string("option '--jobs' (-j) is for a batch: it needs -o DIR");
            // name lists the chain, giving for example "gray + negative takes INPUT and OUTPUT,
            // ...".
            if (positional.size() != 2)
                return name + " takes INPUT and OUTPUT, or -o DIR and INPUT...";
            request.Inputs = {positional[0]};
            request.Output = positional[1];
            // --format takes precedence over OUTPUT's extension.
            request.OutputKind = request.Format ? request.Format : WritableKindOfName(request.Output);
            if (!request.OutputKind) {
                const std::string extension = std::string(".").append(ExtensionOf(request.Output));
                return "cannot write a picture of kind " + QuotedArgument(extension) + ": OUTPUT should end in " +
                       KindNamesListed(true, ".") + ", or give --format";
            }
        }
        return request;
    }

    bool TakeValue(const Found& found, Request& request)
    {
        switch (found.Id) {
        case OptionId::Setting: {
            const imaging::OperationSetting& setting = *found.Setting;
            Step& step = request.Steps[found.Part];
            // This refuses an option given in a part whose operation has a different setting or
            // none, as in "gray -t 100".
            if (!step.Operation->Setting || step.Operation->Setting->LongName != setting.LongName)
                return Fail(std::string(step.Operation->Name) + " takes no option '" + found.Spelling + "'");
            // Text-typed settings go through StrToInt with no range check here, and its exception
            // message is reported with the value quoted.
            if (setting.TypedAsText) {
                try {
                    step.SettingValue = StrToInt(found.Value);
                } catch (const Exception& e) {
                    return Fail(WithNamesQuoted(e.Message(), {found.Value}));
                }
                return true;
            }
            return Number(found, setting.Min, setting.Max, step.SettingValue);
        }
        case OptionId::Format:
            request.Format = WritableKindNamed(found.Value);
            if (!request.Format)
                return Fail("cannot write a picture of kind " + QuotedArgument(found.Value) + ": --format takes " +
                            KindNamesListed(true));
            return true;
        case OptionId::Quality:
            // emplace creates the value for Number to write into; each new --quality replaces the
            // last one.
            return Number(found, 1, 100, request.Quality.emplace());
        case OptionId::OutputDir:
            // An empty value comes from "--output-dir=" or from an empty argument after -o.
            if (found.Value.empty())
                return Fail("option '" + found.Spelling + "' needs a folder");
            if (found.Value == "-")
                return Fail("option '" + found.Spelling + "' needs a folder: '-' is no folder");
            request.OutputDir = found.Value;
            return true;
        case OptionId::Jobs: {
            int jobs = 0;
            if (!Number(found, 1, INT_MAX, jobs))
                return false;
            request.Jobs = jobs;
            return true;
        }
        case OptionId::Quiet:
            request.Quiet = true;
            return true;
        case OptionId::Help:
        case OptionId::Version:
        case OptionId::EndOfOptions:
            return true;
        }
        // Reached only by an id value outside the enumerators listed.
        return true;
    }

    bool Number(const Found& found, int min, int max, int& value)
    {
        const std::optional<int> number = WholeNumber(found.Value, min, max);
        if (!number)
            return Fail("option '" + found.Spelling + "' takes a whole number " + RangeText(min, max) + ", not " +
                        QuotedArgument(found.Value));
        value = *number;
        return true;
    }

    // It returns false so that callers can write "return Fail(...)", and it keeps the message for
    // Read or Complete to return.
    bool Fail(const std::string& problem)
    {
        problem_ = problem;
        return false;
    }

    // A reference: the Reader must not outlive the vector, which ReadRequest guarantees by using a
    // temporary Reader.
    const std::vector<std::string>& arguments_;
    std::size_t next_ = 0;
    bool optionsEnded_ = false;
    std::vector<Found> found_;
    std::string problem_;
};

}  // namespace

std::variant<Request, std::string> ReadRequest(const std::vector<std::string>& arguments)
{
    return Reader(arguments).Read();
}
