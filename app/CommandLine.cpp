/*
 * Turns the program's arguments into a StartRequest and supplies the help and version texts
 * printed for it. ReadCommandLine reads the arguments left to right: the first help, version or
 * unknown option decides the answer at once, and every other argument is gathered as a file name
 * whose count is checked only after the loop. UsageText and VersionText return fixed strings and
 * keep no state.
 */
#include "app/CommandLine.h"

StartRequest ReadCommandLine(const QStringList& arguments)
{
    StartRequest request;
    QStringList files;
    bool optionsEnd = false;
    for (const QString& argument : arguments) {
        // A lone "-" and everything after "--" count as file names, so "-- -x.bmp" loads a file
        // whose name starts with a dash.
        if (optionsEnd || argument == QLatin1String("-") || !argument.startsWith(QLatin1Char('-'))) {
            files << argument;
        } else if (argument == QLatin1String("--")) {
            optionsEnd = true;
        } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            return {StartRequest::Help, {}, {}};
        } else if (argument == QLatin1String("-v") || argument == QLatin1String("--version")) {
            return {StartRequest::Version, {}, {}};
        } else {
            return {StartRequest::UsageError, {}, QStringLiteral("unknown option '%1'").arg(argument)};
        }
    }
    // Example: "a.bmp b.bmp" gives UsageError "one FILE at most, not 2"; no file at all leaves
    // FileName empty and Asked at Window.
    if (files.size() > 1)
        return {StartRequest::UsageError, {}, QStringLiteral("one FILE at most, not %1").arg(files.size())};
    if (!files.isEmpty())
        request.FileName = files.front();
    return request;
}

QString UsageText()
{
    return QStringLiteral(
        "Usage: bmplab [FILE]\n"
        "Opens the window; FILE, when given, is loaded into the left pane as Laod loads a file.\n"
        "\n"
        "  -h, --help     show this text and exit\n"
        "  -v, --version  show the version and exit\n"
        "\n"
        "In the window: Ctrl+O Laod, Ctrl+S Save, Ctrl+Q quit; drop a file on the window to load it;\n"
        "double-click a pane to view its picture whole; hover a pane to read a pixel.\n");
}

QString VersionText()
{
    // PROJECT_VERSION must expand to a string literal, since QStringLiteral accepts only literals.
    return QStringLiteral("bmplab %1\n").arg(QStringLiteral(PROJECT_VERSION));
}
