/*
 * Turns a result pane's origin into text that remakes it, either a bmplab-cli command or a Python
 * script, or into a message saying why it cannot. Both forms share the same refusal rules, so one
 * is expressible exactly when the other is.
 */
#include "app/StepsText.h"

#include <QCoreApplication>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("StepsText", text);
}

// Nothing when the origin can be remade from a file.
std::optional<NotExpressible> ReasonAgainst(const PictureOrigin& result)
{
    // Only a picture read from a file can be remade outside the window, and only when at least one
    // step was run on it.
    switch (result.From) {
    case PictureOrigin::Start::Nothing:
        return NotExpressible{Tr("The result pane holds no picture: there are no steps to copy.")};
    case PictureOrigin::Start::Overlay:
        return NotExpressible{Tr("The transparent copy cannot be made outside the window: nothing was copied.")};
    case PictureOrigin::Start::Pasted:
        return NotExpressible{Tr("The steps begin with a pasted picture, which no file holds: nothing was copied.")};
    case PictureOrigin::Start::File:
        break;
    }
    if (result.Steps.empty())
        return NotExpressible{Tr("The result pane holds a picture no step made: nothing was copied.")};
    return std::nullopt;
}

}  // namespace

QString ShellQuoted(const QString& name)
{
    QString quoted = name;
    // Each quote closes the quoted run, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString PythonQuoted(const QString& name)
{
    QString quoted = QStringLiteral("'");
    for (const QChar c : name) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('\''))
            quoted += QLatin1Char('\\') + c;
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            quoted += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            quoted += c;
    }
    return quoted + QLatin1Char('\'');
}

QString CommandLineStep(const Step& step)
{
    // Operation must not be null; the name is read as Latin-1.
    QString text = QString::fromLatin1(step.Operation->Name);
    if (const std::optional<imaging::OperationSetting>& setting = step.Operation->Setting)
        text += QStringLiteral(" -%1 %2").arg(QLatin1Char(setting->ShortName)).arg(step.Value);
    return text;
}

StepsTextOrReason CommandOf(const PictureOrigin& result)
{
    if (std::optional<NotExpressible> reason = ReasonAgainst(result))
        return *reason;
    QStringList steps;
    for (const Step& step : result.Steps)
        steps << CommandLineStep(step);
    return StepsText{
        QStringLiteral("bmplab-cli %1 %2 -").arg(steps.join(QStringLiteral(" + ")), ShellQuoted(result.File))};
}

// The module's functions are the operations' names with "_" for "-", and
// take the value by the setting's name.
StepsTextOrReason PythonScriptOf(const PictureOrigin& result)
{
    if (std::optional<NotExpressible> reason = ReasonAgainst(result))
        return *reason;
    QString script = QStringLiteral("import bmplab\na = bmplab.read(%1)\n").arg(PythonQuoted(result.File));
    for (const Step& step : result.Steps) {
        const QString function = QString::fromLatin1(step.Operation->Name).replace(QLatin1Char('-'), QLatin1Char('_'));
        QString value;
        if (const std::optional<imaging::OperationSetting>& setting = step.Operation->Setting)
            value = QStringLiteral(", %1=%2").arg(QString::fromLatin1(setting->LongName)).arg(step.Value);
        // Each step replaces a: a step with a setting becomes a = bmplab.name(a, longname=125).
        script += QStringLiteral("a = bmplab.%1(a%2)\n").arg(function, value);
    }
    return StepsText{script + QStringLiteral("bmplab.write(a, 'out.bmp')\n")};
}
