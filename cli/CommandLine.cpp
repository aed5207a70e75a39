#include "cli/CommandLine.h"

#include "cli/PictureFiles.h"
#include "cli/QuotedName.h"
#include "platform/Exception.h"
#include "platform/StrToInt.h"

#include <QFileInfo>

#include <climits>

namespace {

enum class OptionId { Setting, Format, Quality, OutputDir, Jobs, Quiet, Help, Version };

struct Option {
    OptionId Id;
    const char* LongName;
    char ShortName;  // '\0' for none
    bool TakesValue;
};

constexpr Option GeneralOptions[] = {
    {OptionId::Format, "format", 'f', true},    {OptionId::Quality, "quality", '\0', true},
    {OptionId::OutputDir, "output-dir", 'o', true}, {OptionId::Jobs, "jobs", 'j', true},
    {OptionId::Quiet, "quiet", '\0', false},    {OptionId::Help, "help", 'h', false},
    {OptionId::Version, "version", '\0', false},
};

// An option as found on the command line.
struct Found {
    OptionId Id;
    const imaging::OperationSetting* Setting = nullptr;  // for OptionId::Setting
    QString Spelling;                          // "-t" or "--threshold", for messages
    QString Value;
    std::size_t Part = 0;  // which operation's part of the line it is in
};

// A whole number written in decimal, with an optional sign, in min..max.
std::optional<int> WholeNumber(const QString& text, int min, int max)
{
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok, 10);
    const bool plain = !text.isEmpty() && !text.front().isSpace() && !text.back().isSpace();
    if (!ok || !plain || number < min || number > max)
        return std::nullopt;
    return static_cast<int>(number);
}

QString RangeText(int min, int max)
{
    return max == INT_MAX ? QStringLiteral("%1 or more").arg(min) : QStringLiteral("%1..%2").arg(min).arg(max);
}

class Reader {
public:
    explicit Reader(const QStringList& arguments) : arguments_(arguments) {}

    std::variant<Request, QString> Read()
    {
        // The other arguments of each operation's part of the line.
        std::vector<QStringList> parts(1);
        for (next_ = 0; next_ < arguments_.size();) {
            const QString argument = arguments_[next_++];
            if (!optionsEnded_ && argument == QLatin1String("+")) {
                parts.emplace_back();
            } else if (optionsEnded_ || !IsOption(argument)) {
                parts.back() << argument;
            } else if (argument == QLatin1String("--")) {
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
    static bool IsOption(const QString& argument)
    {
        if (argument.startsWith(QLatin1String("--")) || (argument.size() == 2 && argument[0] == QLatin1Char('-')))
            return true;
        if (argument.size() < 3 || argument[0] != QLatin1Char('-'))
            return false;
        Found found;
        bool takesValue = false;
        return FindShort(argument[1], found, takesValue) && takesValue && found.Id != OptionId::OutputDir;
    }

    // "-o" takes its folder apart only: "-out.bmp" stays a file name, never a
    // batch into a folder "ut.bmp".
    static bool FindShort(QChar letter, Found& found, bool& takesValue)
    {
        return Find([&](const char*, char shortName) { return shortName != '\0' && letter == QLatin1Char(shortName); },
                    found, takesValue);
    }

    bool TakeOption(const QString& argument, std::size_t part)
    {
        Found found;
        found.Part = part;
        bool takesValue = false;
        std::optional<QString> attached;
        if (argument.startsWith(QLatin1String("--"))) {
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
            if (equals >= 0)
                attached = argument.mid(equals + 1);
            found.Spelling = QStringLiteral("--") + name;
            if (!Find([&](const char* longName, char) { return name == QLatin1String(longName); }, found, takesValue))
                return Fail(QStringLiteral("unknown option %1").arg(QuotedArgument(found.Spelling)));
            if (attached && !takesValue)
                return Fail(QStringLiteral("option '%1' takes no value").arg(found.Spelling));
        } else {
            found.Spelling = argument.left(2);
            if (!FindShort(argument[1], found, takesValue))
                return Fail(QStringLiteral("unknown option %1").arg(QuotedArgument(found.Spelling)));
            if (argument.size() > 2)
                attached = argument.mid(2);
        }
        if (takesValue) {
            if (!attached && next_ >= arguments_.size())
                return Fail(QStringLiteral("option '%1' needs a value").arg(found.Spelling));
            found.Value = attached ? *attached : arguments_[next_++];
        }
        found_.push_back(found);
        return true;
    }

    template <typename Matches>
    static bool Find(Matches matches, Found& found, bool& takesValue)
    {
        for (const Option& option : GeneralOptions)
            if (matches(option.LongName, option.ShortName)) {
                found.Id = option.Id;
                takesValue = option.TakesValue;
                return true;
            }
        for (const imaging::Operation& operation : imaging::Operations())
            if (operation.Setting && matches(operation.Setting->LongName, operation.Setting->ShortName)) {
                found.Id = OptionId::Setting;
                found.Setting = &*operation.Setting;
                takesValue = true;
                return true;
            }
        return false;
    }

    std::variant<Request, QString> Complete(std::vector<QStringList> parts)
    {
        Request request;
        for (const Found& found : found_) {
            if (found.Id == OptionId::Help)
                request.What = Request::Action::Help;
            if (found.Id == OptionId::Version && request.What != Request::Action::Help)
                request.What = Request::Action::Version;
        }
        if (request.What != Request::Action::Operate)
            return request;

        // Each part names its operation first; the files may stand in any part.
        QStringList positional;
        QStringList names;
        for (QStringList& part : parts) {
            if (part.isEmpty())
                return request.Steps.empty() ? QStringLiteral("no operation given")
                                             : QStringLiteral("no operation given after '+'");
            const QString name = part.takeFirst();
            Step step{imaging::FindOperation(name.toStdString())};
            if (!step.Operation)
                return QStringLiteral("unknown operation %1").arg(QuotedArgument(name));
            if (const auto& setting = step.Operation->Setting)
                step.SettingValue = setting->Default;
            request.Steps.push_back(step);
            names << name;
            positional << part;
        }
        const QString name = names.join(QStringLiteral(" + "));

        for (const Found& found : found_)
            if (!TakeValue(found, request))
                return problem_;

        if (request.OutputDir) {
            if (positional.isEmpty())
                return QStringLiteral("no INPUT given");
            if (positional.contains(QStringLiteral("-")))
                return QStringLiteral("standard input ('-') cannot be part of a batch (-o)");
            request.Inputs = positional;
        } else {
            if (request.Jobs)
                return QStringLiteral("option '--jobs' (-j) is for a batch: it needs -o DIR");
            if (positional.size() != 2)
                return QStringLiteral("%1 takes INPUT and OUTPUT, or -o DIR and INPUT...").arg(name);
            request.Inputs = {positional[0]};
            request.Output = positional[1];
            request.OutputKind = request.Format ? request.Format : WritableKindOfName(request.Output);
            if (!request.OutputKind)
                return QStringLiteral("cannot write a picture of kind %1: OUTPUT should end in %2, or give --format")
                    .arg(QuotedArgument(QLatin1Char('.') + QFileInfo(request.Output).suffix()),
                         QString::fromStdString(KindNamesListed(true, ".")));
        }
        return request;
    }

    bool TakeValue(const Found& found, Request& request)
    {
        switch (found.Id) {
        case OptionId::Setting: {
            const imaging::OperationSetting& setting = *found.Setting;
            Step& step = request.Steps[found.Part];
            if (!step.Operation->Setting || step.Operation->Setting->LongName != setting.LongName)
                return Fail(QStringLiteral("%1 takes no option '%2'").arg(QLatin1String(step.Operation->Name),
                                                                         found.Spelling));
            if (setting.TypedAsText) {
                try {
                    step.SettingValue = StrToInt(found.Value);
                } catch (const Exception& e) {
                    return Fail(WithNamesQuoted(MessageOf(e), {found.Value}));
                }
                return true;
            }
            return Number(found, setting.Min, setting.Max, step.SettingValue);
        }
        case OptionId::Format:
            request.Format = WritableKindNamed(found.Value);
            if (!request.Format)
                return Fail(QStringLiteral("cannot write a picture of kind %1: --format takes %2")
                                .arg(QuotedArgument(found.Value), QString::fromStdString(KindNamesListed(true))));
            return true;
        case OptionId::Quality:
            return Number(found, 1, 100, request.Quality.emplace());
        case OptionId::OutputDir:
            if (found.Value.isEmpty())
                return Fail(QStringLiteral("option '%1' needs a folder").arg(found.Spelling));
            if (found.Value == QLatin1String("-"))
                return Fail(QStringLiteral("option '%1' needs a folder: '-' is no folder").arg(found.Spelling));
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
            return true;
        }
        return true;
    }

    bool Number(const Found& found, int min, int max, int& value)
    {
        const std::optional<int> number = WholeNumber(found.Value, min, max);
        if (!number)
            return Fail(QStringLiteral("option '%1' takes a whole number %2, not %3")
                            .arg(found.Spelling, RangeText(min, max), QuotedArgument(found.Value)));
        value = *number;
        return true;
    }

    bool Fail(const QString& problem)
    {
        problem_ = problem;
        return false;
    }

    const QStringList& arguments_;
    qsizetype next_ = 0;
    bool optionsEnded_ = false;
    std::vector<Found> found_;
    QString problem_;
};

}  // namespace

std::variant<Request, QString> ReadRequest(const QStringList& arguments)
{
    return Reader(arguments).Read();
}
