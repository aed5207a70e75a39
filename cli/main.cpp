// bmplab-cli: every operation of the window on files, without a window.
#include "cli/Operations.h"
#include "platform/Exception.h"
#include "platform/TPicture.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSet>

#include <cstdio>
#include <new>

namespace {

constexpr int Failed = 1;
constexpr int UsageError = 2;
const char* const EmptyPictureText = "請載入圖檔!!";

void Print(FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fputc('\n', stream);
}

QString UsageText()
{
    QString text = QStringLiteral("Usage: bmplab-cli OPERATION [OPTION VALUE] INPUT OUTPUT\n");
    for (const CliOperation& op : CliOperations()) {
        QString option;
        if (op.Option)
            option = QStringLiteral("[-%1 %2]").arg(QLatin1String(op.Option), QLatin1String(op.ValueName));
        text += QStringLiteral("  %1 %2 %3\n")
                    .arg(QLatin1String(op.Name), -13)
                    .arg(option, -16)
                    .arg(QString::fromUtf8(op.Summary));
    }
    text += QStringLiteral("INPUT is read by its extension (bmp, jpg, jpeg, png, ico); OUTPUT is always a 24-bit BMP.\n"
                           "bmplab-cli --help | --version");
    return text;
}

int Usage(const QString& problem)
{
    Print(stderr, QStringLiteral("bmplab-cli: %1").arg(problem));
    Print(stderr, UsageText());
    return UsageError;
}

// Checks the option's value, or gives the default; false on a usage error.
bool OptionValue(const CliOperation& op, const QCommandLineParser& parser, QString& value, QString& problem)
{
    value = op.Option && parser.isSet(QLatin1String(op.Option)) ? parser.value(QLatin1String(op.Option))
                                                                : QString::fromLatin1(op.Default ? op.Default : "");
    if (!op.Numeric)
        return true;
    bool ok = false;
    const int number = value.toInt(&ok);
    if (ok && number >= op.Min && number <= op.Max)
        return true;
    problem = QStringLiteral("%1 must be a whole number from %2 to %3, not '%4'")
                  .arg(QLatin1String(op.ValueName)).arg(op.Min).arg(op.Max).arg(value);
    return false;
}

int Run(const CliOperation& op, const QString& value, const QString& input, const QString& output)
{
    try {
        TPicture picture;
        picture.LoadFromFile(input);
        if (op.Guarded && picture.Bitmap().Empty()) {
            Print(stderr, QString::fromUtf8(EmptyPictureText));
            return Failed;
        }
        op.Run(picture.Bitmap(), value).SaveToFile(output);
        return 0;
    } catch (const Exception& e) {
        Print(stderr, e.Message());
    } catch (const std::bad_alloc&) {
        Print(stderr, OutOfResources().Message());
    }
    return Failed;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));

    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("usage"));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("version"));
    parser.addOption(help);
    parser.addOption(version);
    QSet<QString> letters;
    for (const CliOperation& op : CliOperations())
        if (op.Option && !letters.contains(QLatin1String(op.Option))) {
            letters.insert(QLatin1String(op.Option));
            parser.addOption(QCommandLineOption(QLatin1String(op.Option), QString(), QLatin1String(op.ValueName)));
        }

    if (!parser.parse(QCoreApplication::arguments()))
        return Usage(parser.errorText());
    if (parser.isSet(help)) {
        Print(stdout, UsageText());
        return 0;
    }
    if (parser.isSet(version)) {
        Print(stdout, QStringLiteral("bmplab-cli %1").arg(QCoreApplication::applicationVersion()));
        return 0;
    }

    const QStringList arguments = parser.positionalArguments();
    if (arguments.isEmpty())
        return Usage(QStringLiteral("no operation given"));
    const CliOperation* op = FindCliOperation(arguments[0]);
    if (!op)
        return Usage(QStringLiteral("unknown operation '%1'").arg(arguments[0]));
    if (arguments.size() != 3)
        return Usage(QStringLiteral("%1 takes INPUT and OUTPUT").arg(arguments[0]));
    for (const QString& letter : letters)
        if (parser.isSet(letter) && (!op->Option || letter != QLatin1String(op->Option)))
            return Usage(QStringLiteral("%1 takes no option -%2").arg(arguments[0], letter));

    QString value, problem;
    if (!OptionValue(*op, parser, value, problem))
        return Usage(problem);
    return Run(*op, value, arguments[1], arguments[2]);
}
